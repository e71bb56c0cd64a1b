#include "game/combat/Player.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/assets/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UISlider.h"
#include "game/color/ColorMap.h"
#include "game/combat/Beam.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/CombatScreens.h"
#include "game/combat/Dummy.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/SheepButtonController.h"
#include "game/combat/Wolves.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"
#include "game/services/Achievements.h"
#include "game/frame/TimeManager.h"
#include "game/combat/ItemBase.h"
#include "game/items/ItemEffectEntanglingRoots.h"
#include "game/items/ItemEffectGustOfWind.h"
#include "game/items/ItemEffectPocketwatch.h"
#include "game/items/ItemEffectRainbowBeam.h"
#include "game/items/ItemEffectShield.h"
#include "game/frame/UIDoubleImageButton.h"

namespace game {

namespace {
// The authored fields live in the settings the sheep inherits; the table reaches them
// through the sheep.
template <class M>
M Player::*Authored(M PlayerSettings::*field) {
  // A pointer to a base class member converts implicitly to one of the derived class, so no cast
  // is needed; the return type alone does the work.
  return field;
}
}  // namespace

void Player::Describe(eng::FieldTable& f) {
  Entity::Describe(f);
  f.Behaviour("beam", Authored(&PlayerSettings::beam), "Beam");
  f.Float("returnToBlackPeriod", Authored(&PlayerSettings::returnToBlackPeriod), eng::kSecondsRange);
  f.Behaviour("colorChangeRing", Authored(&PlayerSettings::colorChangeRing), "SpriteRenderer");
  f.Curve("colorChangeRingScaleCurve", Authored(&PlayerSettings::colorChangeRingScaleCurve), {0, 100});
  f.Curve("colorChangeRingOpacityCurve", Authored(&PlayerSettings::colorChangeRingOpacityCurve), eng::kUnitRange);
  f.Float("colorChangeRingMaxScale", Authored(&PlayerSettings::colorChangeRingMaxScale), {0, 1000});
  f.Float("colorChangeRingScaleTime", Authored(&PlayerSettings::colorChangeRingScaleTime), eng::kSecondsRange);
  f.Behaviour("colorParticles", Authored(&PlayerSettings::colorParticles), "ParticleEmitter");
  f.Behaviour("SliderR", Authored(&PlayerSettings::SliderR), "UISlider");
  f.Behaviour("SliderG", Authored(&PlayerSettings::SliderG), "UISlider");
  f.Behaviour("SliderB", Authored(&PlayerSettings::SliderB), "UISlider");
  f.Behaviour("ButtonR", Authored(&PlayerSettings::ButtonR), "UIDoubleImageButton");
  f.Behaviour("ButtonG", Authored(&PlayerSettings::ButtonG), "UIDoubleImageButton");
  f.Behaviour("ButtonB", Authored(&PlayerSettings::ButtonB), "UIDoubleImageButton");
  f.Behaviour("ButtonHalf", Authored(&PlayerSettings::ButtonHalf), "UIDoubleImageButton");
  f.Behaviour("ButtonFull", Authored(&PlayerSettings::ButtonFull), "UIDoubleImageButton");
  f.String("colorChangeSource", Authored(&PlayerSettings::colorChangeSource));

  f.Object("scoreTextTemplate", Authored(&PlayerSettings::scoreTextTemplate));
  f.Float("scoreTextPostRate", Authored(&PlayerSettings::scoreTextPostRate), {0, 1000});
  f.Int("perfectKillPts", Authored<int>(&ScoreRules::perfectKillPts), {0, 1000000});
  f.Int("perfectBeamsPerStreakIncrement", Authored<int>(&ScoreRules::perfectBeamsPerStreakIncrement), {1, 1000});
  f.Int("streakMultiplierCap", Authored<int>(&ScoreRules::streakMultiplierCap), {1, 1000});
  f.Float("perRoundBonusFactor", Authored<float>(&ScoreRules::perRoundBonusFactor), {0, 100});
  f.Int("roundMultiplierCap", Authored<int>(&ScoreRules::roundMultiplierCap), {1, 1000});

  f.Behaviour("shadow", Authored(&PlayerSettings::shadow), "SpriteRenderer");
  f.Behaviour("reliefPuffSprite", Authored(&PlayerSettings::reliefPuffSprite), "SpriteRenderer");
  f.Behaviour("explosionSprite0", Authored(&PlayerSettings::explosionSprite0), "SpriteRenderer");
  f.Behaviour("explosionSprite1", Authored(&PlayerSettings::explosionSprite1), "SpriteRenderer");
  f.Behaviour("explosionSprite2", Authored(&PlayerSettings::explosionSprite2), "SpriteRenderer");
  f.Behaviour("ringSprite0", Authored(&PlayerSettings::ringSprite0), "SpriteRenderer");
  f.Behaviour("ringSprite1", Authored(&PlayerSettings::ringSprite1), "SpriteRenderer");
  f.Behaviour("ringSprite2", Authored(&PlayerSettings::ringSprite2), "SpriteRenderer");
  f.Float("ringExplodeTime", Authored(&PlayerSettings::ringExplodeTime), eng::kSecondsRange);
  f.Float("ringScaleFactor", Authored(&PlayerSettings::ringScaleFactor), {0, 1000});
  f.Float("enemyDangerDistancePctChallenge", Authored(&PlayerSettings::enemyDangerDistancePctChallenge), eng::kUnitRange);
  f.Float("enemyDangerDistancePctInsanity", Authored(&PlayerSettings::enemyDangerDistancePctInsanity), eng::kUnitRange);
  f.Curve("tuftonDeathCurve", Authored(&PlayerSettings::tuftonDeathCurve), {-10, 10});
  f.Curve("ringScaleCurve", Authored(&PlayerSettings::ringScaleCurve), {0, 100});
  f.Curve("ringOpacityCurve", Authored(&PlayerSettings::ringOpacityCurve), eng::kUnitRange);
  f.Behaviour("deathSparkles", Authored(&PlayerSettings::deathSparkles), "ParticleEmitter");
  f.Behaviour("deathLines", Authored(&PlayerSettings::deathLines), "ParticleEmitter");
  f.Behaviour("deathRainbow", Authored(&PlayerSettings::deathRainbow), "ParticleEmitter");
  f.String("winClip", Authored(&PlayerSettings::winClip));
  f.String("scaredClip", Authored(&PlayerSettings::scaredClip));
  f.String("deathClip", Authored(&PlayerSettings::deathClip));
  f.String("relievedClip", Authored(&PlayerSettings::relievedClip));
  f.Float("maxScaleFactor", Authored(&PlayerSettings::maxScaleFactor), {0, 1000});

  f.Behaviour("shieldEffect", Authored(&PlayerSettings::shieldEffect), "ItemEffectShield");
  f.Behaviour("pocketwatchEffect", Authored(&PlayerSettings::pocketwatchEffect), "ItemEffectPocketwatch");
  f.Behaviour("gustOfWindEffect", Authored(&PlayerSettings::gustOfWindEffect), "ItemEffectGustOfWind");
  f.Behaviour("entanglingRootsEffect", Authored(&PlayerSettings::entanglingRootsEffect), "ItemEffectEntanglingRoots");
  f.Behaviour("rainbowBeamEffect", Authored(&PlayerSettings::rainbowBeamEffect), "ItemEffectRainbowBeam");
}

// ---------------------------------------------------------------------------------------
// creation

void Player::OnCreation() {
  Entity::OnCreation();
  health_ = gameObject()->GetBehaviour<Health>();
  show_.OnCreation();
  startingScale_ = gameObject()->localScale();
  maxScale_ = {startingScale_.x, startingScale_.y * maxScaleFactor, startingScale_.z};
  // What the score tells the HUD and the achievements.
  scores_.listeners.scoreChanged = [](int score) {
    if (const CombatScreens* screens = CombatScreens::Get()) screens->ShowScore(score);
  };
  scores_.listeners.multiplierChanged = [](int multiplier) {
    if (const CombatScreens* screens = CombatScreens::Get()) screens->ShowMultiplier(multiplier);
  };
  scores_.listeners.multiplierCapReached = [] { Achievements::MarkComplete(Achievements::cgcMaxMultiplier()); };
  scores_.listeners.multiKill = [this](int kills) {
    if (const CombatScreens* screens = CombatScreens::Get()) screens->ShowCombo(kills, TrueColor());
    Achievements::EvaluateBeamKills(kills);
  };
  scores_.listeners.roundCompleted = [] { Achievements::EvaluateFurthestRound(); };
  SubscribeOnColorChanged([this](eng::Color ps, eng::Color ns, eng::Color pt, eng::Color nt) { OnColorChange(ps, ns, pt, nt); });
  WakeItemEffects();
  StartSequence(PostScoreTexts());
  // A miss is soft, well under a kill, and a layer shot off is not a kill either: each
  // has a sound of its own.
  missToken_ = CombatEvents::OnMiss([self = eng::Ref<Player>(this)](const CombatEvents::Miss&) {
    if (Player* p = self.get()) p->PlayFeedbackSound(p->missSound, 1.0f);
  });
  layerToken_ = CombatEvents::OnLayerLoss([self = eng::Ref<Player>(this)](const CombatEvents::LayerLoss&) {
    if (Player* p = self.get()) p->PlayFeedbackSound(p->layerOffSound, 1.0f);
  });
}

void Player::OnDestroy() {
  CombatEvents::Unsubscribe(missToken_);
  CombatEvents::Unsubscribe(layerToken_);
}

void Player::ClearShieldSparkles() {
  if (auto* shield = gameObject()->GetBehaviourInChildren<ItemEffectShield>(true); shield && shield->IsRunning())
    shield->ClearSparkles();
}

std::array<const eng::GameObject*, 5> Player::ItemEffectObjects() const {
  return {shieldEffect ? shieldEffect->gameObject() : nullptr, pocketwatchEffect ? pocketwatchEffect->gameObject() : nullptr,
          gustOfWindEffect ? gustOfWindEffect->gameObject() : nullptr,
          entanglingRootsEffect ? entanglingRootsEffect->gameObject() : nullptr,
          rainbowBeamEffect ? rainbowBeamEffect->gameObject() : nullptr};
}

void Player::WakeItemEffects() {
  eng::Behaviour* effects[] = {shieldEffect.get(), pocketwatchEffect.get(), gustOfWindEffect.get(), entanglingRootsEffect.get(),
                               rainbowBeamEffect.get()};
  for (eng::Behaviour* e : effects)
    if (e && !e->gameObject()->activeSelf()) e->gameObject()->SetActive(true);
}

// ---------------------------------------------------------------------------------------
// sounds

void Player::PlaySound(const std::string& clipName, float volume) {
  // The pitch is drawn whether or not a sound can play, so a silent run draws the same
  // numbers as one with sound.
  const float pitch = eng::Random::Effects().Range(0.8f, 1.2f);
  if (clipName.empty()) return;
  eng::Audio::PlayOneShot(clipName, volume * GameRoot::DefaultFXVolume, pitch);
}

void Player::PlayFeedbackSound(const std::string& clipName, float volume) {
  const float pitch = feedbackPitch_.Range(0.8f, 1.2f);
  if (!clipName.empty()) eng::Audio::PlayOneShot(clipName, volume * GameRoot::DefaultFXVolume, pitch);
}

// ---------------------------------------------------------------------------------------
// the frame

void Player::Update() {
  show_.UpdateMood();
  UpdateInput();
}

namespace {
void SetSlider(eng::UISlider* slider, float value) {
  if (slider) slider->SetValue(value);
}
}  // namespace

void Player::ApplyCommands(bool& fire) {
  // What the player did in the step before takes effect now, at this same point of the
  // step in a live run and in its replay.
  uint32_t arg = 0;
  while (PlayCommands::Take(CommandKind::Clear)) ResetColorSliders();
  while (PlayCommands::Take(CommandKind::Levels, &arg)) {
    PlayCommands::UnpackLevels(arg, levels_);
    // A clear by the rules in between leaves the sliders apart from the mix: the hands'
    // choice is compared with the mix as it now stands.
    controls_.NoteIssuedLevels(arg);
    // A replay has no hands on the sliders: they show what the run chose.
    if (PlayCommands::Replaying()) {
      SetSlider(SliderR.get(), levels_[0]);
      SetSlider(SliderG.get(), levels_[1]);
      SetSlider(SliderB.get(), levels_[2]);
    }
  }
  while (PlayCommands::Take(CommandKind::PickUp, &arg)) inventory_.PickUpItemAt(arg);
  while (PlayCommands::Take(CommandKind::Fire)) fire = true;
}

void Player::UpdateInput() {
  bool fire = false;
  ApplyCommands(fire);
  controls_.ReadLiveInput();
  sliderTint_ = {levels_[0], levels_[1], levels_[2], 1};
  const bool beamActive = beam && beam->isEnabled();
  // A press kept while the beam was shown (or while the game came back from its pause)
  // fires now, in the colour the sheep shows: a new mix if one was chosen, else the last
  // beam's, which it showed when the press was made.
  bool keptFires = false;
  if (firePending_ && !beamActive && !TimeManager::Paused()) {
    firePending_ = false;
    keptFires = controls_.FireKeyAllowed();
    fire = fire || keptFires;
  }
  if (wasBeamActive_ && !beamActive && !keptFires && !SameColor(TrueColor(), sliderTint_)) {
    returnToBlack_ = true;
    StartSequence(returnToBlackSequence_, TrueColor());
  } else if (!returnToBlack_ && !inventory_.IsActiveItemOfType(ItemType::RainbowBeam)) {
    // The rainbow drives the wool's colour itself while it runs.
    // While the beam lasts the cleared sliders must not turn the sheep black.
    if ((beamActive || (keptFires && wasBeamActive_)) && ColorMap::ColorNonBlackRGBCount(sliderTint_) == 0)
      SetTrueColor(beamHoldColor_);
    else
      SetTrueColor(sliderTint_);
  }
  wasBeamActive_ = beamActive;
  if (fire) FireBeam();
}

// ---------------------------------------------------------------------------------------
// colour

void Player::ResetColorSliders() {
  controls_.ReleaseMouseHolds();
  SetSlider(SliderR.get(), 0);
  SetSlider(SliderG.get(), 0);
  SetSlider(SliderB.get(), 0);
  // The rules' own clear is at once: nothing waits for a command.
  levels_[0] = levels_[1] = levels_[2] = 0;
  controls_.NoteIssuedLevels(0);
}

void Player::InvokeOnColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                                  eng::Color newTrueColor) {
  // The fade to black is not a colour the player chose: no sound, ring or listener.
  if (returnToBlack_) return;
  // Listeners hear of every change outside the fade, also when only the drawn colour differs. The
  // ring below is stricter: it needs a new true colour, and one that is not black.
  NotifyColorChanged(previousSpriteColor, newSpriteColor, previousTrueColor, newTrueColor);
  if (SameColor(previousTrueColor, newTrueColor)) return;
  if (SameColor(newTrueColor, {0, 0, 0, 1})) return;
  // A ring still growing is stopped before the next begins, or two sequences would set the scale
  // of the same sprite.
  StopSequence(updateColorChangeEffectSequence_);
  if (gameObject()->activeInHierarchy()) StartSequence(updateColorChangeEffectSequence_);
}

void Player::OnColorChange(eng::Color, eng::Color, eng::Color, eng::Color newTrueColor) {
  // The rainbow's colour steps come many a second: its hum is their sound.
  if (inventory_.IsActiveItemOfType(ItemType::RainbowBeam)) return;
  if (ColorMap::ColorNonBlackRGBCount(newTrueColor) > 0) PlaySound(colorChangeSource);
}

eng::Sequence Player::UpdateColorChangeEffect() {
  eng::SpriteRenderer* ring = colorChangeRing.get();
  if (!ring) co_return;
  ring->SetEnabled(true);
  ring->color = SpriteColor();
  if (auto* p = colorParticles.get()) {
    p->Clear();
    p->startColor = TrueColor();
    p->Play();
  }
  co_await eng::Over(colorChangeRingScaleTime, [this](float t) {
    eng::SpriteRenderer* r = colorChangeRing.get();
    if (!r) return false;
    const float u = colorChangeRingScaleTime > 0 ? t / colorChangeRingScaleTime : 1.0f;
    const float s = colorChangeRingMaxScale * colorChangeRingScaleCurve.Evaluate(u);
    r->gameObject()->SetLocalScale({s, s, 1});
    r->opacity = colorChangeRingOpacityCurve.Evaluate(u);
    return true;
  });
  if (eng::SpriteRenderer* r = colorChangeRing.get()) r->SetEnabled(false);
}

eng::Sequence Player::ReturnToBlack_Coroutine(eng::Color startColor) {
  const ColorMap* map = ColorMap::Instance();
  const eng::Color black{0, 0, 0, 1};
  const eng::Color finalSpriteColor = map ? map->GetRenderColor(black) : black;
  co_await eng::Over(returnToBlackPeriod, [&](float t) {
    SetTrueColor(eng::Color::Lerp(startColor, finalSpriteColor, eng::Clamp01(t / returnToBlackPeriod)));
  });
  SetTrueColor(black);
  returnToBlack_ = false;
}

// ---------------------------------------------------------------------------------------
// firing

void Player::FireBeam() {
  if (health_ && health_->number <= 0) return;
  if (TimeManager::Paused()) {
    // Out of the pause menu, the game still waits for the HUD to slide back: the press is
    // kept for the first step the game runs again.
    if (const CombatScreens* screens = CombatScreens::Get(); screens && screens->Unpausing()) firePending_ = true;
    return;
  }
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  if (!GameRoot::IsRealGameFocused() && focused != eGameStateType::Practice && focused != eGameStateType::HowToPlay) return;
  // The rainbow is firing already, at every colour.
  if (inventory_.IsActiveItemOfType(ItemType::RainbowBeam)) return;
  // A beam still shown cannot fire again: one press is kept and fires the moment it ends.
  if (Beam* b = beam.get(); b && b->isEnabled()) {
    firePending_ = true;
    return;
  }
  firePending_ = false;
  if (returnToBlack_) {
    StopSequence(returnToBlackSequence_);
    // Cleared first, so the cut to black counts as the end of the fade, not a new colour.
    SetTrueColor({0, 0, 0, 1});
    returnToBlack_ = false;
  }
  if (Beam* b = beam.get()) b->SetEnabled(true, SpriteColor());
}

// ---------------------------------------------------------------------------------------
// reset

void Player::Reset(bool resetScore) {
  SetEnabled(true);
  show_.ResetSprites();
  if (Beam* b = beam.get()) b->ShowSpritesForState();
  // A rainbow's show ends with the round or run it was fired in, and gives the screen back.
  if (ItemEffectRainbowBeam* rainbow = rainbowBeamEffect.get()) rainbow->Stop();
  // A shield outlives a round restart, and so does a wand with charges left (still held,
  // its last orbs finishing); every other running item ends with it.
  if (ItemBase* item = inventory_.activeItem(); item && (item->itemType() != ItemType::Shield || resetScore)) {
    const bool heldWand = !resetScore && item->itemType() == ItemType::MagicWand && !item->used;
    if (!heldWand) scene()->Destroy(item->gameObject());
    inventory_.DropActiveItem();
  }
  if (resetScore) {
    isShielded_ = false;
    inventory_.ClearInventory();
    scores_.ResetRun();
  }
  if (const CombatScreens* screens = CombatScreens::Get())
    screens->ShowSheepAfresh(scores_.Score(), scores_.Multiplier(), &inventory_.items());
  if (Beam* b = beam.get()) b->SetEnabled(false, {1, 1, 1, 1});
  controls_.Reset();
  firePending_ = false;
  if (Health* h = health_.get()) h->number = h->defaultNumber;
  show_.ResetMood();
  ResetColorSliders();
  for (auto* b : {ButtonR.get(), ButtonG.get(), ButtonB.get(), ButtonHalf.get(), ButtonFull.get()})
    if (b) b->SetIsPressed(false);
}

// ---------------------------------------------------------------------------------------
// scoring

void Player::RecordKill(Enemy* enemy, int totalPeerPerfects) {
  if (!enemy || dynamic_cast<Dummy*>(enemy)) return;
  Wolves* spawner = GameRoot::WolvesMain();
  const int round = spawner ? spawner->RoundNumber() : 1;
  scores_.RecordKill(totalPeerPerfects, enemy->GetNumberOfExtraColors(), round, GameRoot::GetScoreDifficultyModifier(),
                     enemy->TrueColor());
  show_.NoteKillAt(enemy->GetDistanceToPlayerPctPlayArea());
}

void Player::RecordBeam(const std::vector<Enemy*>& killedEnemiesList, bool doStreakAdjustment, bool hitSomething) {
  scores_.RecordBeam(static_cast<int>(killedEnemiesList.size()), doStreakAdjustment, hitSomething);
  beamHoldColor_ = TrueColor();
  wasBeamActive_ = true;
  ResetColorSliders();
}

void Player::SetScoreDirectly(int scoreDelta) { scores_.AddPoints(GameRoot::GetScoreDifficultyModifier(), scoreDelta); }

void Player::ApplyColorChangeSwell(float fraction) {
  if (fraction < 0) {
    gameObject()->SetLocalScale(startingScale_);
    return;
  }
  // The rainbow changes colour many times a second: no swell under it.
  if (inventory_.IsActiveItemOfType(ItemType::RainbowBeam)) return;
  const float p = eng::Clamp01(fraction <= 0.5f ? fraction : 1 - fraction);
  // Along the arc from the resting scale to the stretched one: the direction blended and
  // renormalised, the length blended straight (square roots only, the same on every build).
  const eng::Vec3 a = startingScale_, b = maxScale_;
  const float la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  if (la <= 1e-6f || lb <= 1e-6f) return;
  const eng::Vec3 d = a * ((1 - p) / la) + b * (p / lb);
  const float ld = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (ld <= 1e-6f) return;
  gameObject()->SetLocalScale(d * ((la + (lb - la) * p) / ld));
}

eng::Sequence Player::PostScoreTexts() {
  while (true) {
    if (std::optional<ScoreKeeper::ScoreTextData> waiting = scores_.TakeWaitingText()) {
      const ScoreKeeper::ScoreTextData& data = *waiting;
      eng::GameObject* root = GameRoot::DynamicUI();
      if (eng::GameObject* tmpl = scoreTextTemplate.get(); tmpl && root) {
        eng::GameObject* copy = eng::Instantiate(tmpl, root);
        copy->SetPosition(root->position());
        if (const CombatScreens* screens = CombatScreens::Get())
          screens->RaiseScoreText(*copy, data.color, data.text, data.duration, data.position);
      }
    }
    co_await eng::Seconds{scoreTextPostRate};
  }
}

// ---------------------------------------------------------------------------------------
// damage

void Player::TakeDamage(Enemy* attacker) {
  if (isShielded_) {
    isShielded_ = false;
    Wolves* spawner = GameRoot::WolvesMain();
    auto* cam = GameRoot::CameraMain();
    if (!spawner || !cam) return;
    const float s = cam->WorldToScreen(gameObject()->position()).x;
    const float w = eng::Application::ScreenSize().x;
    std::vector<Enemy*> near;
    for (const eng::Ref<Enemy>& ref : spawner->living()) {
      Enemy* e = ref.get();
      if (!e) continue;
      const float x = cam->WorldToScreen(e->gameObject()->position()).x;
      if (std::fabs(x - s) <= 0.6f * (w - s)) near.push_back(e);
    }
    spawner->KillEnemies(near, Enemy::eDeathType::Shield);
    return;
  }
  Health* h = health_.get();
  if (!h || h->number <= 0) return;
  h->number -= 1;
  eng::Log::Info("Player health = " + std::to_string(h->number));
  if (h->number <= 0) {
    if (Beam* b = beam.get()) b->SetEnabled(false, {0, 0, 0, 1});
    show_.SetKiller(attacker);
  }
}

}  // namespace game
