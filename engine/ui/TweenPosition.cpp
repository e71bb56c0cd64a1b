/*
 * Slides an object in its parent's space, with Begin reusing the one tween on it.
 */
#include "engine/ui/TweenPosition.h"

#include "engine/core/GameObject.h"

namespace eng {

void TweenPosition::Describe(FieldTable& f) {
  DescribeTween(f);
  f.Vec3("from", &TweenPosition::from, kPositionRange);
  f.Vec3("to", &TweenPosition::to, kPositionRange);
}

// The progress is not clamped here: from x 10 to 30, 0.5 gives 20 and 1.1 would overshoot to 32.
void TweenPosition::Apply(float eased, bool) { gameObject()->SetLocalPosition(from + (to - from) * eased); }

TweenPosition* TweenPosition::Begin(GameObject* go, float duration, Vec3 to) {
  auto* t = go->GetBehaviour<TweenPosition>();
  if (!t) t = go->AddBehaviour<TweenPosition>();
  t->from = go->localPosition();
  t->to = to;
  t->Restart(duration);
  return t;
}

}  // namespace eng
