/*
 * Animates a clock face over a fixed time and then switches itself off. Awake records the authored
 * opacities, rotations and glow scale, and RunSequence uses them as the base that its curves
 * multiply or start from, so one run leaves no trace in the next. Run may be called again at any
 * moment: the running sequence is dropped and a new one begins.
 */
#include "game/items/ItemEffectPocketwatch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/ItemPocketwatch.h"

namespace game {

namespace {

}  // namespace

void ItemEffectPocketwatch::Describe(eng::FieldTable& f) {
  f.Behaviour("pocketwatch", &ItemEffectPocketwatch::pocketwatch, "ItemPocketwatch");
  f.Behaviour("clock", &ItemEffectPocketwatch::clock, "SpriteRenderer");
  f.Behaviour("hourHand", &ItemEffectPocketwatch::hourHand, "SpriteRenderer");
  f.Behaviour("minuteHand", &ItemEffectPocketwatch::minuteHand, "SpriteRenderer");
  f.Behaviour("glow", &ItemEffectPocketwatch::glow, "SpriteRenderer");
  f.Behaviour("particles", &ItemEffectPocketwatch::particles, "ParticleEmitter");
  f.Curve("opacityCurve", &ItemEffectPocketwatch::opacityCurve, eng::kUnitRange);
  f.Curve("handRotationCurve", &ItemEffectPocketwatch::handRotationCurve, {-1000, 1000});
  f.Curve("glowScaleCurve", &ItemEffectPocketwatch::glowScaleCurve, {0, 100});
  f.Curve("glowOpacityCurve", &ItemEffectPocketwatch::glowOpacityCurve, {0, 10});
  f.Float("hourHandRotationPerSecond", &ItemEffectPocketwatch::hourHandRotationPerSecond, eng::kSpeedRange);
  f.Float("minuteHandRotationPerSecond", &ItemEffectPocketwatch::minuteHandRotationPerSecond, eng::kSpeedRange);
  f.Float("glowScale", &ItemEffectPocketwatch::glowScale, eng::kScaleRange);
}

void ItemEffectPocketwatch::Awake() {
  // Read from the item template, so the show lasts as long as the item says; with no template set,
  // the field's default stays.
  if (ItemPocketwatch* w = pocketwatch.get()) duration = w->totalDuration();
  if (auto* s = clock.get()) initialClockOpacity = s->opacity;
  if (auto* s = minuteHand.get()) {
    initialMinuteHandOpacity = s->opacity;
    initialMinuteHandRotation = s->gameObject()->localRotation();
  }
  if (auto* s = hourHand.get()) {
    initialHourHandOpacity = s->opacity;
    initialHourHandRotation = s->gameObject()->localRotation();
  }
  if (auto* s = glow.get()) {
    initialGlowOpacity = s->opacity;
    initialGlowScale = s->gameObject()->localScale();
  }
  // Comes last, once the authored look has been measured; Run switches the object on again.
  gameObject()->SetActive(false);
}

void ItemEffectPocketwatch::Run() {
  gameObject()->SetActive(true);
  StopAllSequences();
  StartSequence(RunSequence());
}

eng::Sequence ItemEffectPocketwatch::RunSequence() {
  if (auto* p = particles.get()) p->Play();
  // The hands are turned by small steps in the loop, so they must be put back here or a new run
  // would go on from where the last one left them.
  if (auto* h = hourHand.get()) h->gameObject()->SetLocalRotation(initialHourHandRotation);
  if (auto* m = minuteHand.get()) m->gameObject()->SetLocalRotation(initialMinuteHandRotation);
  const float D = duration;
  for (float t = 0; t < D; t += eng::Time::deltaTime()) {
    // Curves are read by share of the whole: 0.34 seconds into 3.4 gives 0.1, where the default
    // opacityCurve reaches full strength.
    const float n = D > 0 ? std::clamp(t, 0.0f, D) / D : 1.0f;
    const float a = opacityCurve.Evaluate(n);
    const float dt = eng::Time::deltaTime();
    if (auto* s = clock.get()) s->opacity = a * initialClockOpacity;
    if (auto* s = minuteHand.get()) {
      s->opacity = a * initialMinuteHandOpacity;
      eng::GameObject* g = s->gameObject();
      // Adds up frame by frame: a rate of 1 and a curve value of 1 over a frame of 0.02 seconds
      // takes 0.02 off the rotation. A negative curve value turns the hand the other way.
      g->SetLocalRotation(g->localRotation() - minuteHandRotationPerSecond * handRotationCurve.Evaluate(n) * dt);
    }
    if (auto* s = hourHand.get()) {
      s->opacity = a * initialHourHandOpacity;
      eng::GameObject* g = s->gameObject();
      g->SetLocalRotation(g->localRotation() - hourHandRotationPerSecond * handRotationCurve.Evaluate(n) * dt);
    }
    if (auto* s = glow.get()) {
      s->opacity = initialGlowOpacity * glowOpacityCurve.Evaluate(n);
      // Worked out from the authored scale each frame, not from the last frame's, so the glow
      // needs no reset.
      s->gameObject()->SetLocalScale(initialGlowScale * (glowScale * glowScaleCurve.Evaluate(n)));
    }
    co_await eng::NextFrame{};
  }
  if (auto* p = particles.get()) p->Stop();
  gameObject()->SetActive(false);
}

}  // namespace game
