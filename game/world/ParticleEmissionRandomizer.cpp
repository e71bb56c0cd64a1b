/*
 * Runs one endless sequence per emitter, so each keeps its own random rhythm.
 */
#include "game/world/ParticleEmissionRandomizer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleEmitter.h"
#include "game/world/EffectsRandom.h"

namespace game {

void ParticleEmissionRandomizer::Describe(eng::FieldTable& f) {
  f.Behaviours("particleSystems", &ParticleEmissionRandomizer::particleSystems, "ParticleEmitter");
  f.Vec2("minMaxPeriod", &ParticleEmissionRandomizer::minMaxPeriod, eng::kSecondsRange);
}

void ParticleEmissionRandomizer::Awake() {
  for (auto& e : particleSystems) StartSequence(EmitLoop(e));
}

eng::Sequence ParticleEmissionRandomizer::EmitLoop(eng::Ref<eng::ParticleEmitter> emitter) {
  // The two bounds may be authored in either order: (5, 2) works as (2, 5).
  const float lo = std::min(minMaxPeriod.x, minMaxPeriod.y), hi = std::max(minMaxPeriod.x, minMaxPeriod.y);
  while (emitter) {
    if (!emitter->gameObject()->activeInHierarchy()) {
      // Without this wait the loop would spin forever within one frame.
      co_await eng::NextFrame{};
      continue;
    }
    co_await eng::Seconds{EffectsRandom().Range(lo, hi)};
    // Checked again because the emitter may have gone or been switched off during the wait.
    if (emitter && emitter->gameObject()->activeInHierarchy()) emitter->Play();
  }
}

}  // namespace game
