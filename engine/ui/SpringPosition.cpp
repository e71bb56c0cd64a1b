/*
 * Eases an object towards a target a little each frame, then snaps to it, disables itself and
 * reports arrival.
 */
#include "engine/ui/SpringPosition.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace eng {

void SpringPosition::Describe(FieldTable& f) {
  f.Vec3("target", &SpringPosition::target, kPositionRange);
  f.Float("strength", &SpringPosition::strength, {0, 1000});
  f.Bool("worldSpace", &SpringPosition::worldSpace);
  f.Bool("ignoreTimeScale", &SpringPosition::ignoreTimeScale);
}

// A reused spring keeps its worldSpace flag and its onFinished list, so callbacks added earlier
// run on the new arrival too.
SpringPosition* SpringPosition::Begin(GameObject* go, Vec3 target, float strength) {
  auto* s = go->GetBehaviour<SpringPosition>();
  if (!s) s = go->AddBehaviour<SpringPosition>();
  s->target = target;
  s->strength = strength;
  s->SetEnabled(true);
  return s;
}

void SpringPosition::Update() {
  const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  GameObject* g = gameObject();
  // At strength 10, one step of 0.1 s closes 1 - e^-1, about 63%; two steps of 0.05 s close the
  // same.
  const Vec3 now = worldSpace ? g->position() : g->localPosition();
  // Exponential approach: the fraction closed depends on time, not on the frame count.
  const float k = 1 - std::exp(-strength * dt);
  Vec3 next = now + (target - now) * k;
  const bool arrived = (target - next).Length() < kArrivalDistance;
  if (arrived) next = target;
  if (worldSpace) g->SetPosition(next);
  else g->SetLocalPosition(next);
  if (!arrived) return;
  // Disabled before the callbacks run, so one that calls Begin again leaves the spring on; the
  // copy lets them change the list.
  SetEnabled(false);
  auto callbacks = onFinished;
  for (auto& cb : callbacks)
    if (cb) cb();
}

}  // namespace eng
