#include "game/world/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/SpringPosition.h"
#include "game/frame/GameRoot.h"

namespace game {

namespace {
eng::Vec3 RandomInUnitDisc() {
  for (;;) {
    const float x = eng::Random::Effects().Range(-1.0f, 1.0f), y = eng::Random::Effects().Range(-1.0f, 1.0f);
    if (x * x + y * y <= 1) return {x, y, 0};
  }
}
eng::Vec3 RandomInUnitBall() {
  for (;;) {
    const eng::Vec3 p{eng::Random::Effects().Range(-1.0f, 1.0f), eng::Random::Effects().Range(-1.0f, 1.0f), eng::Random::Effects().Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
  }
}
}  // namespace

void CameraShake::Describe(eng::FieldTable& f) {
  f.Float("defaultStrength", &CameraShake::defaultStrength, {0, 1000});
  f.Float("defaultTime", &CameraShake::defaultTime, eng::kSecondsRange);
  f.Float("defaultMagnitude", &CameraShake::defaultMagnitude, {0, 1e4});
  f.Bool("onlyAlongXY", &CameraShake::onlyAlongXY);
}

CameraShake* CameraShake::Main() { return GameRoot::CameraShakeMain(); }

void CameraShake::Begin(float inTime, float inMagnitude, float inStrength) {
  // A restart in mid-shake keeps the earlier rest position, since the object then stands at an
  // offset.
  if (!shaking) unshookPosition = gameObject()->position();
  time = inTime;
  magnitude = inMagnitude;
  strength = inStrength;
  // One shake at a time: a second sequence beside the first would end it early and leave the
  // rest position to be taken from a shaken camera.
  if (running) eng::SequenceScheduler::Stop(running);
  running = StartSequence(ShakeSequence());
}

bool CameraShake::SpringMoving() const {
  auto* s = gameObject()->GetBehaviour<eng::SpringPosition>();
  return s && s->enabled();
}

eng::Sequence CameraShake::ShakeSequence() {
  shaking = true;
  float t = 0;
  while (t <= time || time < 0) {
    targetOffset = (onlyAlongXY ? RandomInUnitDisc() : RandomInUnitBall()) * magnitude;
    eng::SpringPosition* s = eng::SpringPosition::Begin(gameObject(), unshookPosition + targetOffset, strength);
    s->worldSpace = true;
    // The shake counts game time, so its spring must too: paused, the camera stands still
    // and the shake goes on where it was after the pause.
    s->ignoreTimeScale = false;
    while (SpringMoving()) {
      t += eng::Time::deltaTime();
      co_await eng::NextFrame{};
    }
  }
  eng::SpringPosition* s = eng::SpringPosition::Begin(gameObject(), unshookPosition, strength);
  s->worldSpace = true;
  s->ignoreTimeScale = false;
  while (SpringMoving()) co_await eng::NextFrame{};
  shaking = false;
}

}  // namespace game
