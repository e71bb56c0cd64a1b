#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class OrthoCamera;

// A container of widgets: its `alpha` multiplies the alpha of every widget under it
// (panels inside panels multiply too), its `depth` orders its widgets against other
// panels' (higher on top), and it may clip what is drawn under it to a rectangle.
class UIPanel : public Behaviour {
 public:
  UIPanel() : Behaviour(BehaviourKind::UIPanel) {}
  float alpha = 1;
  int depth = 0;
  bool clipping = false;
  Vec2 clipCenter{0, 0};  // local units
  Vec2 clipSize{100, 100};

  static void Describe(FieldTable& f);
  // The panel at or nearest above `g`.
  static UIPanel* Find(const GameObject* g);

  // This panel's alpha times every panel's above it.
  float FinalAlpha() const;
  // The screen rectangle drawing is clipped to (this panel's and every clipping panel's
  // above it, intersected). False when nothing clips.
  bool ScreenClip(const OrthoCamera& view, Rect& out) const;
};

}  // namespace eng
