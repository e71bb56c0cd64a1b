#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class ParticleEmitter;
}

namespace game {

// A spawned particle effect that removes itself once its emitters have finished (and, when
// it has one, not before its minimum time to live).
class ParticleSelfDestruct : public eng::Behaviour {
 public:
  float timeToLive = 0;  // seconds; <= 0 means no minimum
  float aliveTime = 0;
  std::vector<eng::Ref<eng::ParticleEmitter>> particleSystemRefs;

  static constexpr const char* cEffectRootName = "EffectRoot";

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Update() override;

 protected:
  static eng::GameObject* EffectRoot(eng::Scene& scene);
};

}  // namespace game
