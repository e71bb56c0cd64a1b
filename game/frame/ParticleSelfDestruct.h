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
  // Kept aside when done and handed out again for the next copy of the same effect, rather
  // than destroyed and built anew: for effects made by the hundred in a frame (every kill's
  // blood and bones). Their behaviours set back all they change in Awake.
  bool recycle = false;
  float aliveTime = 0;
  std::vector<eng::Ref<eng::ParticleEmitter>> particleSystemRefs;

  static constexpr const char* cEffectRootName = "EffectRoot";

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Update() override;
  // Ends the effect now, as done (kept aside or destroyed).
  void Finish();

 protected:
  static eng::GameObject* EffectRoot(eng::Scene& scene);
};

}  // namespace game
