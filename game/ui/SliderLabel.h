#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class UILabel;
class UISlider;
}  // namespace eng

namespace game {

// Writes a slider's value as a whole percentage into its label through a format.
class SliderLabel : public eng::Behaviour {
 public:
  std::string labelFormat = "Color %c";
  eng::Ref<eng::UILabel> myLabel;
  // The slider whose change event feeds this label; it is bound when the label wakes.
  eng::Ref<eng::UISlider> slider;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Start() override;

  void OnSliderChange(float newValue);
  // The label's text for a value from 0 to 1: "%c" becomes the percentage, halves to even.
  static std::string Format(const std::string& format, float value);
};

}  // namespace game
