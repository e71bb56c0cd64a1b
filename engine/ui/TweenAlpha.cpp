/*
 * Drives alpha from the eased progress that UITweener hands to Apply. Current and Apply both
 * prefer the widget to the panel, so Begin starts from the same value that Apply will write.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace eng {

void TweenAlpha::Describe(FieldTable& f) {
  DescribeTween(f);
  f.Float("from", &TweenAlpha::from, kUnitRange);
  f.Float("to", &TweenAlpha::to, kUnitRange);
}

float TweenAlpha::Current() const {
  if (auto* w = gameObject()->GetBehaviour<UIWidget>()) return w->alpha;
  if (auto* p = gameObject()->GetBehaviour<UIPanel>()) return p->alpha;
  return 1;
}

void TweenAlpha::Apply(float eased, bool) {
  const float a = Lerp(from, to, eased);
  if (auto* w = gameObject()->GetBehaviour<UIWidget>()) w->alpha = a;
  else if (auto* p = gameObject()->GetBehaviour<UIPanel>()) p->alpha = a;
}

TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float to) {
  auto* t = go->GetBehaviour<TweenAlpha>();
  if (!t) t = go->AddBehaviour<TweenAlpha>();
  // Read from the object, not from the old end value, so redirecting a half-done fade does not
  // jump.
  t->from = t->Current();
  t->to = to;
  t->Restart(duration);
  return t;
}

}  // namespace eng
