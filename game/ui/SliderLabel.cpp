/*
 * Awake finds the label on its own object and subscribes to the slider; Start then sends the
 * current value through the same handler, which needs the label Awake found.
 */
#include "game/ui/SliderLabel.h"

#include <cfenv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"

namespace game {

void SliderLabel::Describe(eng::FieldTable& f) {
  f.String("labelFormat", &SliderLabel::labelFormat);
  f.Behaviour("slider", &SliderLabel::slider, "UISlider");
}

void SliderLabel::Awake() {
  myLabel = gameObject()->GetBehaviour<eng::UILabel>();
  if (eng::UISlider* s = slider.get())
    s->onChange.push_back([self = eng::Ref<SliderLabel>(this)](float v) {
      if (SliderLabel* l = self.get()) l->OnSliderChange(v);
    });
}

void SliderLabel::Start() {
  // The slider raises nothing until it moves; show where it stands from the start.
  if (eng::UISlider* s = slider.get()) OnSliderChange(s->value);
}

// nearbyint obeys the current rounding mode, so the mode is set for the call and then put back for
// the rest of the program. 0.125 gives 12 and 0.375 gives 38. Every "%c" is replaced; any other
// "%" is copied as it stands.
std::string SliderLabel::Format(const std::string& format, float value) {
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const int percent = static_cast<int>(std::nearbyint(value * 100));
  std::fesetround(saved);
  const std::string number = std::to_string(percent);
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'c') {
      out += number;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

void SliderLabel::OnSliderChange(float newValue) {
  if (eng::UILabel* l = myLabel.get()) l->SetText(Format(labelFormat, newValue));
}

}  // namespace game
