/*
 * Plays one gust across the field and lets the front's place be read while it moves. Awake
 * measures the length and the start x, Run switches the object on and starts RunSequence, and that
 * moves the front frame by frame, then lets leaves, sparkles and sound die away before the object
 * goes off. GetWaveFrontXPos reads the sprite itself, not a copy kept by the sequence.
 */
#include "game/items/ItemEffectGustOfWind.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {

}  // namespace

void ItemEffectGustOfWind::Describe(eng::FieldTable& f) {
  f.Behaviour("waveFront", &ItemEffectGustOfWind::waveFront, "SpriteRenderer");
  f.Behaviours("birds", &ItemEffectGustOfWind::birds, "SpriteRenderer");
  f.Behaviours("leaves", &ItemEffectGustOfWind::leaves, "ParticleEmitter");
  f.Behaviour("sparkles", &ItemEffectGustOfWind::sparkles, "ParticleEmitter");
  f.Curve("opacityCurve", &ItemEffectGustOfWind::opacityCurve, eng::kUnitRange);
  f.Curve("xCurve", &ItemEffectGustOfWind::xCurve, eng::kPositionRange);
  f.Behaviour("birdSound", &ItemEffectGustOfWind::birdSound, "SoundSource");
  f.Behaviour("gustSound", &ItemEffectGustOfWind::gustSound, "SoundSource");
  f.Bool("DEBUG", &ItemEffectGustOfWind::DEBUG);
}

void ItemEffectGustOfWind::Awake() {
  running = false;
  // The sweep lasts as long as xCurve, so the field's own default is overwritten. The start x is
  // taken once, so a later run begins from the same place and not from where the last one ended.
  duration = xCurve.Duration();
  if (auto* w = waveFront.get()) waveFrontStartX = w->gameObject()->position().x;
  if (!DEBUG) gameObject()->SetActive(false);
}

void ItemEffectGustOfWind::Run() {
  gameObject()->SetActive(true);
  StopAllSequences();
  StartSequence(RunSequence());
}

float ItemEffectGustOfWind::GetWaveFrontXPos() const {
  const eng::SpriteRenderer* w = waveFront.get();
  return w ? w->gameObject()->position().x : waveFrontStartX;
}

eng::Sequence ItemEffectGustOfWind::RunSequence() {
  running = true;
  // The birds flap out of step with each other.
  for (auto& b : birds)
    if (eng::SpriteRenderer* bird = b.get())
      if (auto* anim = bird->gameObject()->GetBehaviour<eng::SpriteAnimation>()) {
        const std::string clip = anim->CurrentClipName();
        if (!clip.empty()) anim->Play(clip, eng::Random::Range(0.0f, anim->ClipLength(clip)));
        else anim->PlayDefault();
      }
  for (auto& l : leaves)
    if (auto* e = l.get()) e->Play();
  if (auto* s = sparkles.get()) s->Play();
  if (auto* s = birdSound.get()) s->Play();
  if (auto* s = gustSound.get()) s->Play();
  const float D = duration;
  for (float t = 0; t < D; t += eng::Time::deltaTime()) {
    const float c = std::clamp(t, 0.0f, D);
    if (eng::SpriteRenderer* w = waveFront.get()) {
      // Opacity is read by the share of the sweep done, position by seconds: 0.3 into a sweep of
      // 1.5, opacityCurve gets 0.2 and xCurve gets 0.3.
      w->opacity = opacityCurve.Evaluate(D > 0 ? c / D : 1);
      eng::GameObject* g = w->gameObject();
      eng::Vec3 p = g->position();
      p.x = waveFrontStartX + xCurve.Evaluate(c);
      g->SetPosition(p);
    }
    co_await eng::NextFrame{};
  }
  for (auto& l : leaves)
    if (auto* e = l.get()) e->Stop();
  if (auto* s = sparkles.get()) s->Stop();
  co_await eng::Seconds{1};
  // The gust ends with its sound; a sound that never reports its end (no device clock)
  // cannot hold the gust beyond the clip's own length.
  float limit = 0;
  if (gustSound)
    if (auto clip = eng::Audio::Clip(gustSound->clip)) limit = clip->Length();
  // The count starts at 1 + D because the sound has already played through the sweep and the
  // second after it. With D 1.5 and a clip of 4 seconds it runs from 2.5 to 4.5 at most; with no
  // clip found, limit stays 0 and the loop is passed over.
  for (float waited = 1 + D; gustSound && gustSound->IsPlaying() && waited < limit + 0.5f; waited += eng::Time::deltaTime())
    co_await eng::NextFrame{};
  running = false;
  gameObject()->SetActive(false);
  if (DEBUG) gameObject()->SetActive(true);
}

}  // namespace game
