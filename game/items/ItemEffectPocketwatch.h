#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"

namespace eng {
class ParticleEmitter;
class SpriteRenderer;
}  // namespace eng

namespace game {

class ItemPocketwatch;

// The clock face that shows while the pocketwatch slows the wolves: it fades in, its hands
// race round, its glow swells, and it fades out as the wolves recover.
class ItemEffectPocketwatch : public eng::Behaviour {
 public:
  // --- authored ---
  eng::Ref<ItemPocketwatch> pocketwatch;  // the item template whose durations it follows
  eng::Ref<eng::SpriteRenderer> clock, hourHand, minuteHand, glow;
  eng::Ref<eng::ParticleEmitter> particles;
  eng::Curve opacityCurve = eng::Curve::WithZeroTangents({{0, 0}, {0.1f, 1}, {0.9f, 1}, {1, 0}});
  eng::Curve handRotationCurve = eng::Curve::WithZeroTangents({{0, 1}, {1, 1}});
  eng::Curve glowScaleCurve = eng::Curve::WithZeroTangents({{0, 1}, {1, 1}});
  eng::Curve glowOpacityCurve = eng::Curve::WithZeroTangents({{0, 1}, {1, 1}});
  float hourHandRotationPerSecond = 1;
  float minuteHandRotationPerSecond = 1;
  float glowScale = 1;

  // --- measured at creation ---
  float initialClockOpacity = 1, initialMinuteHandOpacity = 1, initialHourHandOpacity = 1, initialGlowOpacity = 1;
  float initialHourHandRotation = 0, initialMinuteHandRotation = 0;
  eng::Vec3 initialGlowScale{1, 1, 1};
  float duration = 3.4f;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Run();

 private:
  eng::Sequence RunSequence();
};

}  // namespace game
