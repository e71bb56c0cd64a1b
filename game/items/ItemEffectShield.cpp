#include "game/items/ItemEffectShield.h"

#include <algorithm>

#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/items/ItemEvents.h"

namespace game {

namespace {

void Show(eng::SpriteRenderer* s, bool on) {
  if (s) s->SetEnabled(on);
}

void Scale(eng::SpriteRenderer* s, float k) {
  if (s) s->gameObject()->SetLocalScale({k, k, 1});
}

// A missing player counts as unshielded, so the hold stage also ends when the player goes away.
bool ShieldUp() {
  Player* p = GameRoot::PlayerMain();
  return p && p->IsShielded();
}

}  // namespace

void ItemEffectShield::Describe(eng::FieldTable& f) {
  f.Behaviour("shield", &ItemEffectShield::shield, "SpriteRenderer");
  f.Behaviour("shimmer", &ItemEffectShield::shimmer, "SpriteRenderer");
  f.Behaviour("shockwave", &ItemEffectShield::shockwave, "SpriteRenderer");
  f.Behaviour("blowoutPreventer", &ItemEffectShield::blowoutPreventer, "SpriteRenderer");
  f.Behaviour("sparkles", &ItemEffectShield::sparkles, "ParticleEmitter");
  f.Behaviour("pop", &ItemEffectShield::pop, "ParticleEmitter");
  f.Curve("formingAlphaCurve", &ItemEffectShield::formingAlphaCurve, eng::kUnitRange);
  f.Curve("formingScaleCurve", &ItemEffectShield::formingScaleCurve, {0, 100});
  f.Curve("shockwaveScaleCurve", &ItemEffectShield::shockwaveScaleCurve, {0, 1000});
  f.Curve("poppingAlphaCurve", &ItemEffectShield::poppingAlphaCurve, eng::kUnitRange);
  f.Curve("poppingScaleCurve", &ItemEffectShield::poppingScaleCurve, {0, 100});
  f.Behaviour("formSound", &ItemEffectShield::formSound, "SoundSource");
  f.Behaviour("breakSound", &ItemEffectShield::breakSound, "SoundSource");
  f.Float("shimmerWait", &ItemEffectShield::shimmerWait, eng::kSecondsRange);
  f.Bool("DEBUG", &ItemEffectShield::DEBUG);
}

// Only the x scale is measured, since Scale writes one factor to both x and y. A bubble authored
// at 1.5 with a curve value of 0.5 is drawn at 0.75.
void ItemEffectShield::Awake() {
  if (!DEBUG) gameObject()->SetActive(false);
  if (auto* s = shield.get()) baseShieldScale = s->gameObject()->localScale().x;
  if (auto* s = shimmer.get()) {
    baseShimmerScale = s->gameObject()->localScale().x;
    baseShimmerAlpha = s->opacity;
  }
  if (auto* s = blowoutPreventer.get()) {
    baseBlowoutScale = s->gameObject()->localScale().x;
    baseBlowoutAlpha = s->opacity;
  }
}

void ItemEffectShield::Run() {
  gameObject()->SetActive(true);
  // A sequence still going would drive the same sprites as the new one, so it is stopped first.
  StopAllSequences();
  StartSequence(RunSequence());
}

void ItemEffectShield::ClearSparkles() {
  if (auto* s = sparkles.get()) s->Clear();
}

eng::Sequence ItemEffectShield::RunSequence() {
  running = true;
  Show(shield.get(), true);
  Show(shimmer.get(), true);
  Show(blowoutPreventer.get(), true);
  Show(shockwave.get(), false);
  if (auto* s = sparkles.get()) s->Play();
  if (auto* p = pop.get()) {
    p->Stop();
    p->Clear();
  }
  const float F = std::max(formingAlphaCurve.Duration(), formingScaleCurve.Duration());
  if (auto* s = formSound.get()) s->Play();

  // Forming: the bubble grows in and brightens.
  co_await eng::Over(F,
                     [&](float t) {
                       const float c = std::clamp(t, 0.0f, F);
                       const float a = formingAlphaCurve.Evaluate(c);
                       const float k = formingScaleCurve.Evaluate(c);
                       if (auto* s = shield.get()) s->opacity = a;
                       if (auto* s = blowoutPreventer.get()) s->opacity = a * baseBlowoutAlpha;
                       if (auto* s = shimmer.get()) s->opacity = a * baseShimmerAlpha;
                       Scale(shield.get(), baseShieldScale * k);
                       Scale(shimmer.get(), baseShimmerScale * k);
                       Scale(blowoutPreventer.get(), baseBlowoutScale * k);
                     },
                     {.order = eng::OverCount::Order::StepThenAdvance});

  // Holding: a glint runs over the bubble every few seconds while the shield lasts.
  float countdown = 0;
  while (ShieldUp()) {
    countdown -= eng::Time::deltaTime();
    if (countdown <= 0) {
      eng::SpriteRenderer* glint = shimmer.get();
      eng::SpriteAnimation* anim = glint ? glint->gameObject()->GetBehaviour<eng::SpriteAnimation>() : nullptr;
      if (glint) glint->SetEnabled(true);
      if (anim) anim->PlayDefault();
      countdown = shimmerWait;
      while (ShieldUp() && anim && anim->IsPlaying()) co_await eng::NextFrame{};
      Show(shimmer.get(), false);
    }
    co_await eng::NextFrame{};
  }

  // Burst: the shield was spent.
  if (auto* s = breakSound.get()) s->Play();
  ItemEvents::ShakeCamera(0.2f, 12, 500);
  if (auto* p = pop.get()) p->Play();
  if (auto* s = sparkles.get()) s->Stop();
  Show(shimmer.get(), false);
  Show(blowoutPreventer.get(), false);
  Show(shockwave.get(), true);
  const float S = shockwaveScaleCurve.Duration();
  for (float t = 0; t < S; t += eng::Time::deltaTime()) {
    const float c = std::clamp(t, 0.0f, S);
    if (auto* w = shockwave.get()) {
      w->opacity = 1 - c / S;
      Scale(w, shockwaveScaleCurve.Evaluate(c));
    }
    const float b = poppingAlphaCurve.Evaluate(c);
    if (auto* s = shield.get()) {
      if (b > 0 && s->enabled())
        s->opacity = b;
      else
        s->SetEnabled(false);
      Scale(s, baseShieldScale * poppingScaleCurve.Evaluate(c));
    }
    co_await eng::NextFrame{};
  }
  Show(shield.get(), false);
  Show(shockwave.get(), false);
  while (pop && pop->IsAlive()) co_await eng::NextFrame{};
  if (auto* p = pop.get()) {
    p->Stop();
    p->Clear();
  }
  co_await eng::Seconds{0.5f};
  running = false;
  gameObject()->SetActive(false);
  if (DEBUG) gameObject()->SetActive(true);
}

}  // namespace game
