/*
 * Makes a practice wolf that stretches up from flat after creation and is destroyed as soon as its
 * death sequence runs. The rest, including Kill, which starts that sequence, comes from Enemy.
 */
#include "game/combat/Dummy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/frame/Utilities.h"

namespace game {

void Dummy::Describe(eng::FieldTable& f) {
  Enemy::Describe(f);
  f.Float("scaleSpeed", &Dummy::scaleSpeed, {0, 1000});
}

void Dummy::OnCreation() {
  Enemy::OnCreation();
  StartSequence(GrowIn());
}

eng::Sequence Dummy::GrowIn() {
  eng::GameObject* g = gameObject();
  // The authored height has to be read before y is set to 0, or there would be nothing to grow
  // back to.
  const float targetY = g->localScale().y;
  eng::Vec3 s = g->localScale();
  s.y = 0;
  g->SetLocalScale(s);
  co_await eng::Seconds{0.3f};
  float p = 0;
  for (;;) {
    s = g->localScale();
    s.y = Utilities::EaseInOutBackElastic(0, targetY, p);
    g->SetLocalScale(s);
    // Leaving after the write makes the last height the one for p = 1. At a scaleSpeed of 10 that
    // takes about 0.1 s.
    if (p >= 1) break;
    p = eng::Clamp01(p + scaleSpeed * eng::Time::deltaTime());
    co_await eng::NextFrame{};
  }
}

eng::Sequence Dummy::DeathSequence() {
  // A practice wolf just bursts: no wait, no sound, no knock-back.
  SpawnBloodAndBones();
  gameObject()->scene()->Destroy(gameObject());
  co_return;
}

}  // namespace game
