/*
 * Flips the colour-marks option on a click and writes its state on the label. Refresh reads the
 * option itself rather than a copy kept here, so a change made through another switch shows as
 * soon as this one is enabled again.
 */
#include "game/ui/ColorMarksToggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "game/ui/ColorMarks.h"

namespace game {

void ColorMarksToggle::Describe(eng::FieldTable& f) {
  f.Behaviour("label", &ColorMarksToggle::label, "UILabel");
  f.String("onText", &ColorMarksToggle::onText);
  f.String("offText", &ColorMarksToggle::offText);
}

void ColorMarksToggle::OnClick() {
  if (!isActiveAndEnabled()) return;
  if (auto* b = gameObject()->GetBehaviour<eng::UIButton>(); b && !b->isEnabled) return;
  ColorMarks::SetEnabled(!ColorMarks::Enabled());
  Refresh();
}

void ColorMarksToggle::Refresh() {
  if (!label) label = eng::Ref<eng::UILabel>(gameObject()->GetBehaviourInChildren<eng::UILabel>(true));
  if (eng::UILabel* l = label.get()) l->SetText(ColorMarks::Enabled() ? onText : offText);
}

}  // namespace game
