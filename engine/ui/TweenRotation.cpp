/*
 * Turns an object by blending plain degree values.
 */
#include "engine/ui/TweenRotation.h"

#include "engine/core/GameObject.h"

namespace eng {

void TweenRotation::Describe(FieldTable& f) {
  DescribeTween(f);
  f.Float("from", &TweenRotation::from, kAngleRange);
  f.Float("to", &TweenRotation::to, kAngleRange);
}

// There is no shortest-way logic: from 350 to 10 the angle runs down through 180, so pass 370 to
// go on through 360.
void TweenRotation::Apply(float eased, bool) { gameObject()->SetLocalRotation(Lerp(from, to, eased)); }

TweenRotation* TweenRotation::Begin(GameObject* go, float duration, float to) {
  auto* t = go->GetBehaviour<TweenRotation>();
  if (!t) t = go->AddBehaviour<TweenRotation>();
  t->from = go->localRotation();
  t->to = to;
  t->Restart(duration);
  return t;
}

}  // namespace eng
