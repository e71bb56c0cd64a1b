#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class ParticleEmitter;
}

namespace game {

// Fires each of its emitters now and then, at random intervals of game time, while the
// emitter's object is active: a puff of smoke from a chimney, a leaf let go by a pine.
class ParticleEmissionRandomizer : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::ParticleEmitter>> particleSystems;
  eng::Vec2 minMaxPeriod{2, 5};  // seconds between two firings of one emitter

  static void Describe(eng::FieldTable& f);
  void Awake() override;

 private:
  eng::Sequence EmitLoop(eng::Ref<eng::ParticleEmitter> emitter);
};

}  // namespace game
