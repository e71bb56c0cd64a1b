#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"

namespace eng {
class ParticleEmitter;
class SoundSource;
class SpriteRenderer;
}  // namespace eng

namespace game {

// The gust's show: a wave front sweeping from the sheep across the field, with birds,
// leaves and sparkles carried along. The item watches the front to throw the wolves back.
class ItemEffectGustOfWind : public eng::Behaviour {
 public:
  // --- authored ---
  eng::Ref<eng::SpriteRenderer> waveFront;
  std::vector<eng::Ref<eng::SpriteRenderer>> birds;
  std::vector<eng::Ref<eng::ParticleEmitter>> leaves;
  eng::Ref<eng::ParticleEmitter> sparkles;
  eng::Curve opacityCurve = eng::Curve::WithZeroTangents({{0, 0}, {0.15f, 1}, {0.8f, 1}, {1, 0}});
  eng::Curve xCurve = eng::Curve::WithZeroTangents({{0, 0}, {1.5f, 2500}});
  eng::Ref<eng::SoundSource> birdSound, gustSound;
  bool DEBUG = false;

  // --- measured at creation ---
  float duration = 1.5f;
  bool running = false;
  float waveFrontStartX = 0;

  static void Describe(eng::FieldTable& f);
  void Awake() override;

  void Run();
  float GetWaveFrontXPos() const;
  bool IsRunning() const { return running; }

 private:
  eng::Sequence RunSequence();
};

}  // namespace game
