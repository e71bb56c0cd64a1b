#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {

// The top of the UI: `manualHeight` UI units fill the screen's height whatever its pixel
// size; the width follows the aspect. UI cameras under (or beside) it take their size
// from here.
class UIRoot : public Behaviour {
 public:
  int manualHeight = 720;

  static void Describe(FieldTable& f);
  static UIRoot* Find(const GameObject* near);  // the nearest root above, else the first in the scene

  // UI units over the screen's height and width.
  float activeHeight() const { return static_cast<float>(manualHeight > 0 ? manualHeight : 1); }
  float activeWidth() const;
  Vec2 screen() const;  // the screen of its scene, in pixels
  float pixelsPerUnit() const;        // screen pixels per UI unit
  float pixelSizeAdjustment() const;  // UI units per screen pixel
};

}  // namespace eng
