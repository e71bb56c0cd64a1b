#include "game/combat/SheepShow.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Beam.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/combat/SheepStage.h"
#include "game/combat/Wolves.h"
#include "game/frame/GameRoot.h"

namespace game {

void SheepShow::OnCreation() {
  if (auto* ring = sheep_.colorChangeRing.get()) ring->SetEnabled(false);
  if (auto* puff = sheep_.reliefPuffSprite.get()) puff->SetEnabled(false);
  if (auto* anim = sheep_.spriteAnimation.get())
    // Only the sheep plays clips on its animation, so the one that stopped is the last it played.
    anim->OnStopped.push_back([self = eng::Ref<Player>(&sheep_)](eng::SpriteAnimation&) {
      if (Player* p = self.get()) p->show().OnAnimationStopped(p->show().lastPlayedClip_);
    });
}

bool SheepShow::IsPlaying(const char* clip) const {
  auto* anim = sheep_.spriteAnimation.get();
  return anim && anim->IsPlaying(clip);
}

void SheepShow::PlayClip(const char* clip) {
  if (auto* anim = sheep_.spriteAnimation.get())
    if (anim->Play(clip)) lastPlayedClip_ = clip;
}

float SheepShow::enemyDangerDistance() const {
  return GameRoot::GetGameType() == eGameStateType::Insanity ? sheep_.enemyDangerDistancePctInsanity
                                                             : sheep_.enemyDangerDistancePctChallenge;
}

void SheepShow::NoteKillAt(float distancePct) {
  if (!pendingRelievedState_ && distancePct <= enemyDangerDistance()) pendingRelievedState_ = true;
}

void SheepShow::SetKiller(Enemy* attacker) { killer_ = attacker; }

void SheepShow::UpdateMood() {
  Player& p = sheep_;
  // The rainbow holds the sheep in its pose for its whole show, even through a fatal bite.
  if (p.inventory().IsActiveItemOfType(ItemType::RainbowBeam)) {
    if (!IsPlaying("RainbowBeam")) PlayClip("RainbowBeam");
    return;
  }
  const bool beamOn = p.beam && p.beam->isEnabled();
  Wolves* spawner = GameRoot::WolvesMain();
  const SheepStage* stage = SheepStage::Get();
  const bool tutorialDone = stage && stage->TutorialWon();
  if (!beamOn && ((persistInWinState_ && !IsPlaying("Relieved")) || tutorialDone)) {
    if (!IsPlaying("WinIntro") && !IsPlaying("Win")) {
      PlayClip("WinIntro");
      p.PlaySound(p.winClip);
    }
    return;
  }
  Health* health = p.health();
  if (health && health->number <= 0 && !isFadingIn_ && GameRoot::IsRealGameFocused()) {
    if (!IsPlaying("Death")) {
      if (spawner) spawner->AbortSequences();
      PlayClip("Death");
      p.PlaySound(p.deathClip);
    }
    return;
  }
  if (beamOn) {
    if (!IsPlaying("Beam")) PlayClip("Beam");
    return;
  }
  if (spawner && spawner->ActiveDummiesCount() == 0 && spawner->IsAnyEnemyCloserThan(enemyDangerDistance())) {
    if (!IsPlaying("Scared")) {
      PlayClip("Scared");
      p.PlaySound(p.scaredClip);
    }
    return;
  }
  if (pendingRelievedState_) {
    PlayClip("Relieved");
    pendingRelievedState_ = false;
    p.StartSequence(ReliefPuff());
    return;
  }
  if (!IsPlaying("Relieved") && !IsPlaying("Idle") && !IsPlaying("Beam") && !IsPlaying("WinIntro")) PlayClip("Idle");
}

void SheepShow::ResetSprites() {
  Player& p = sheep_;
  if (const SheepStage* stage = SheepStage::Get()) stage->ResetDarkness();
  // The item effects keep their own sprites' states: a bubble that outlives the reset must
  // not show its hidden shockwave.
  const std::array<const eng::GameObject*, 5> effects = p.ItemEffectObjects();
  for (auto* s : p.gameObject()->GetBehavioursInChildren<eng::SpriteRenderer>(true)) {
    bool inEffect = false;
    for (const eng::GameObject* e : effects) inEffect = inEffect || (e && s->gameObject()->IsDescendantOf(e));
    if (!inEffect) s->SetEnabled(true);
  }
  if (auto* s = p.shadow.get()) s->SetEnabled(true);
  for (auto* s : ExplosionSprites()) s->SetEnabled(false);
  // Enabling every sprite under the sheep also wakes its effect sprites; those start hidden.
  for (auto* r : {p.ringSprite0.get(), p.ringSprite1.get(), p.ringSprite2.get(), p.colorChangeRing.get(), p.reliefPuffSprite.get()})
    if (r) r->SetEnabled(false);
}

void SheepShow::ResetMood() {
  killer_.reset();
  pendingRelievedState_ = false;
  persistInWinState_ = false;
  PlayClip("Idle");
}

std::vector<eng::SpriteRenderer*> SheepShow::ExplosionSprites() const {
  std::vector<eng::SpriteRenderer*> out;
  for (auto* s : {sheep_.explosionSprite0.get(), sheep_.explosionSprite1.get(), sheep_.explosionSprite2.get()})
    if (s) out.push_back(s);
  return out;
}

void SheepShow::DoWinAnimation() {
  persistInWinState_ = true;
  sheep_.inventory().RefreshHUD(false);
}

void SheepShow::OnAnimationStopped(const std::string& clip) {
  if (clip == "WinIntro") {
    PlayClip("Win");
  } else if (clip == "Death") {
    if (const SheepStage* stage = SheepStage::Get()) stage->OpenGameOver(killer_.get());
    sheep_.SetEnabled(false);
  }
}

eng::Sequence SheepShow::ReliefPuff() {
  while (true) {
    auto* anim = sheep_.spriteAnimation.get();
    if (!anim || anim->CurrentFrame() > 0) break;
    co_await eng::NextFrame{};
  }
  sheep_.PlaySound(sheep_.relievedClip);
  if (auto* puff = sheep_.reliefPuffSprite.get()) {
    puff->SetEnabled(true);
    if (auto* a = puff->gameObject()->GetBehaviour<eng::SpriteAnimation>()) a->Play("sheepPuff");
  }
}

void SheepShow::FadeIn() { sheep_.StartSequence(FadeInSequence()); }

eng::Sequence SheepShow::FadeInSequence() {
  Player& p = sheep_;
  isFadingIn_ = true;
  if (auto* s = p.sprite.get()) s->SetEnabled(true);
  if (auto* s = p.shadow.get()) s->SetEnabled(true);
  PlayClip("Idle");
  const float shadowOpacity = p.shadow ? p.shadow->opacity : 1.0f;
  float t = -eng::Time::deltaTime();
  while (t < 0.33f) {
    const float a = eng::Clamp01(t / 0.33f);
    if (auto* s = p.sprite.get()) s->opacity = a;
    if (auto* s = p.shadow.get()) s->opacity = a * shadowOpacity;
    t += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  if (auto* s = p.sprite.get()) s->opacity = 1;
  if (auto* s = p.shadow.get()) s->opacity = shadowOpacity;
  isFadingIn_ = false;
}

void SheepShow::DoExplosion() { sheep_.StartSequence(Explosion()); }

eng::Sequence SheepShow::Ring(eng::SpriteRenderer* ringSprite) {
  const Player& p = sheep_;
  eng::Ref<eng::SpriteRenderer> ring(ringSprite);
  if (!ring) co_return;
  const eng::Vec3 scale = ring->gameObject()->localScale();
  ring->SetEnabled(true);
  co_await eng::Over(p.ringExplodeTime,
                     [&](float t) {
                       const float u = p.ringExplodeTime > 0 ? t / p.ringExplodeTime : 1.0f;
                       if (!ring) return false;
                       ring->opacity = p.ringOpacityCurve.Evaluate(u);
                       const float grow = p.ringScaleFactor * p.ringScaleCurve.Evaluate(u);
                       ring->gameObject()->SetLocalScale({scale.x + grow, scale.y + grow, scale.z});
                       return true;
                     },
                     {.inclusive = true, .fromZero = true});
  if (!ring) co_return;
  ring->gameObject()->SetLocalScale(scale);
  ring->opacity = 1;
  ring->SetEnabled(false);
}

eng::Sequence SheepShow::Explosion() {
  Player& sheep = sheep_;
  co_await eng::NextFrame{};
  const SheepStage* stage = SheepStage::Get();
  if (stage) stage->StopPlayMusic();
  eng::GameObject* go = sheep.gameObject();
  const eng::Vec3 startPos = go->position();
  eng::SpriteRenderer* body = sheep.sprite.get();
  const eng::Vec3 startScale = body ? body->gameObject()->localScale() : eng::Vec3{1, 1, 1};
  // The field goes dark with the sheep standing in front of the darkness.
  if (const std::optional<float> overlayZ = stage ? stage->MoveDarknessIntoField() : std::nullopt) {
    go->SetPosition({startPos.x, startPos.y, *overlayZ - 5});
    stage->Darken();
    while (stage->Darkening()) co_await eng::NextFrame{};
  }
  const eng::Vec3 from = go->position();

  // The slide ends under the screen's centre, the sheep's feet half its height below it.
  eng::Vec3 centre = from;
  if (auto* cam = GameRoot::CameraMain()) {
    const eng::Vec2 screen = eng::Application::ScreenSize();
    float halfSpriteHeight = 0;
    if (body) {
      const eng::Rect b = body->WorldBounds();
      const eng::Vec2 lo = cam->WorldToScreen({b.x, b.y, from.z});
      const eng::Vec2 hi = cam->WorldToScreen({b.x, b.y + b.h, from.z});
      halfSpriteHeight = static_cast<float>(static_cast<int>(hi.y - lo.y) / 2);
    }
    const float sx = static_cast<float>(static_cast<int>(screen.x) / 2);
    const float sy = static_cast<float>(static_cast<int>(screen.y) / 2) - halfSpriteHeight;
    const eng::Vec3 w = cam->ScreenToWorld({sx, sy}, from.z);
    centre = {w.x, w.y, from.z};
  }

  const float startUniform = std::max(startScale.x, startScale.y);
  float magnitude = 0;
  // The sheep slides to the centre shaking harder and swelling, then shakes harder still.
  co_await eng::Over(0.5f,
                     [&](float t) {
                       const float a = eng::Clamp01(sheep.tuftonDeathCurve.Evaluate(t / 0.5f));
                       magnitude = 20 * a;
                       const eng::Vec3 p = from + (centre - from) * a;
                       go->SetPosition({p.x + magnitude * eng::Random::Range(-1.0f, 1.0f), p.y, p.z});
                       if (body) {
                         const float s = eng::Lerp(startUniform, 2.5f, a);
                         body->gameObject()->SetLocalScale({s, s, startScale.z});
                       }
                     },
                     {.order = eng::OverCount::Order::StepThenAdvance});
  co_await eng::Over(0.33f,
                     [&](float t) {
                       const float a = eng::Clamp01(sheep.tuftonDeathCurve.Evaluate(t / 0.33f));
                       const float m = eng::Lerp(magnitude, magnitude + 40, a);
                       go->SetPosition({centre.x + m * eng::Random::Range(-1.0f, 1.0f), centre.y, centre.z});
                     },
                     {.order = eng::OverCount::Order::StepThenAdvance});
  go->SetPosition(centre);

  const std::vector<eng::SpriteRenderer*> explosions = ExplosionSprites();
  for (auto* s : go->GetBehavioursInChildren<eng::SpriteRenderer>(true)) {
    bool isEffect = false;
    for (auto* e : explosions) isEffect = isEffect || e == s;
    if (!isEffect) s->SetEnabled(false);
  }
  if (auto* s = sheep.shadow.get()) s->SetEnabled(false);
  eng::ParticleEmitter* emitters[3] = {sheep.deathSparkles.get(), sheep.deathLines.get(), sheep.deathRainbow.get()};
  for (auto* e : emitters)
    if (e) e->Clear();

  eng::Ref<eng::SpriteRenderer> blasts[3] = {sheep.explosionSprite0, sheep.explosionSprite1, sheep.explosionSprite2};
  eng::Ref<eng::SpriteRenderer> rings[3] = {sheep.ringSprite0, sheep.ringSprite1, sheep.ringSprite2};
  eng::Vec3 localPositions[3];
  for (int i = 0; i < 3; ++i)
    if (blasts[i]) localPositions[i] = blasts[i]->gameObject()->localPosition();
  static const eng::Vec3 offsets[3] = {{-100, 100, -3}, {100, 100, -3}, {0, -100, -3}};
  for (int i = 0; i < 3; ++i) {
    const eng::Vec3 at = go->position() + offsets[i];
    if (eng::SpriteRenderer* blast = blasts[i].get()) {
      blast->gameObject()->SetPosition(at);
      if (rings[i]) {
        rings[i]->gameObject()->SetPosition(at);
        sheep.StartSequence(Ring(rings[i].get()));
      }
      blast->SetEnabled(true);
      if (auto* a = blast->gameObject()->GetBehaviour<eng::SpriteAnimation>()) a->Play("explosion");
      sheep.PlaySound("explosion");
    }
    for (auto* e : emitters)
      if (e) {
        e->gameObject()->SetPosition(at);
        e->Play();
      }
    co_await eng::Seconds{eng::Random::Range(0.15f, 0.3f)};
  }
  while (true) {
    bool playing = false;
    for (auto& b : blasts)
      if (b)
        if (auto* a = b->gameObject()->GetBehaviour<eng::SpriteAnimation>()) playing = playing || a->IsPlaying("explosion");
    if (!playing) break;
    co_await eng::NextFrame{};
  }
  for (int i = 0; i < 3; ++i)
    if (blasts[i]) blasts[i]->gameObject()->SetLocalPosition(localPositions[i]);
  if (body) body->gameObject()->SetLocalScale(startScale);
  go->SetPosition(startPos);
  // Left already (the run given up for the menu): nothing of the death may follow there.
  if (stage) stage->ShowGameOver(sheep.gameOverSound);
}

}  // namespace game
