#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"

namespace eng {
class ParticleEmitter;
class SoundSource;
class SpriteRenderer;
}  // namespace eng

namespace game {

// The bubble round the sheep: forms, glints now and then while the sheep is shielded, and
// bursts with a shockwave when the shield is spent.
class ItemEffectShield : public eng::Behaviour {
 public:
  // --- authored ---
  eng::Ref<eng::SpriteRenderer> shield, shimmer, shockwave, blowoutPreventer;
  eng::Ref<eng::ParticleEmitter> sparkles, pop;
  eng::Curve formingAlphaCurve = eng::Curve::WithZeroTangents({{0, 0}, {0.3f, 1}});
  eng::Curve formingScaleCurve = eng::Curve::WithZeroTangents({{0, 0}, {0.5f, 1}});
  eng::Curve shockwaveScaleCurve = eng::Curve::WithZeroTangents({{0, 1}, {0.5f, 10}});
  eng::Curve poppingAlphaCurve = eng::Curve::WithZeroTangents({{0, 1}, {0.2f, 0}});
  eng::Curve poppingScaleCurve = eng::Curve::WithZeroTangents({{0, 1}, {0.2f, 1.3f}});
  eng::Ref<eng::SoundSource> formSound, breakSound;
  float shimmerWait = 2;
  bool DEBUG = false;

  // --- measured at creation ---
  float baseShieldScale = 1, baseShimmerScale = 1, baseBlowoutScale = 1;
  float baseShimmerAlpha = 1, baseBlowoutAlpha = 1;
  bool running = false;

  static void Describe(eng::FieldTable& f);
  void Awake() override;

  void Run();
  bool IsRunning() const { return running; }
  void ClearSparkles();

 private:
  eng::Sequence RunSequence();
};

}  // namespace game
