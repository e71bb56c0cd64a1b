#pragma once
#include "engine/ui/UISprite.h"

namespace eng {

// Draws its image (a sliced frame) around the object that has the keyboard focus, while
// the focus ring should show (UIFocus::ringVisible). Put it on a panel above the others.
class UIFocusRing : public UISprite {
 public:
  float padding = 8;  // UI units of frame around the focused button

  static void Describe(FieldTable& f);
  void LateUpdate() override;
  void Draw(RenderContext& ctx) override;

 private:
  bool showing_ = false;
};

}  // namespace eng
