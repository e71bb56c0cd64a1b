/*
 * Resizes an object by blending each axis of its local scale separately.
 */
#include "engine/ui/TweenScale.h"

#include "engine/core/GameObject.h"

namespace eng {

void TweenScale::Describe(FieldTable& f) {
  DescribeTween(f);
  f.Vec3("from", &TweenScale::from, kScaleRange);
  f.Vec3("to", &TweenScale::to, kScaleRange);
}

void TweenScale::Apply(float eased, bool) { gameObject()->SetLocalScale(from + (to - from) * eased); }

TweenScale* TweenScale::Begin(GameObject* go, float duration, Vec3 to) {
  auto* t = go->GetBehaviour<TweenScale>();
  if (!t) t = go->AddBehaviour<TweenScale>();
  // Starting from the present scale means a second Begin during a tween continues smoothly from
  // the size reached.
  t->from = go->localScale();
  t->to = to;
  t->Restart(duration);
  return t;
}

}  // namespace eng
