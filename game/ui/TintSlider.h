#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class UIButton;
class UISlider;
class UISprite;
class UIWidget;
}  // namespace eng

namespace game {

// Paints a colour slider in its colour: the filled part and the thumb take it, the track
// goes white, and the thumb keeps the colour when pressed but whitens under a hover.
class TintSlider : public eng::Behaviour {
 public:
  eng::Color sliderColor{1, 0, 0, 1};
  eng::Ref<eng::UISlider> slider;
  eng::Ref<eng::UIWidget> foreground;
  eng::Ref<eng::UISprite> background;
  eng::Ref<eng::UISprite> thumb;
  eng::Ref<eng::UIButton> thumbColor;

  static void Describe(eng::FieldTable& f);
  void Start() override;
};

}  // namespace game
