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
#include "game/combat/Dummy.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/SheepButtonController.h"
#include "game/flow/GameStateGameOver.h"
#include "game/flow/GameStateHowToPlay.h"
#include "game/flow/GameStateManager.h"
#include "game/ui/FadeController.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"
#include "game/services/Achievements.h"
#include "game/frame/TimeManager.h"
#include "game/items/ItemBase.h"
#include "game/items/ItemEffectEntanglingRoots.h"
#include "game/items/ItemEffectGustOfWind.h"
#include "game/items/ItemEffectPocketwatch.h"
#include "game/items/ItemEffectRainbowBeam.h"
#include "game/items/ItemEffectShield.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/ui/PauseController.h"
#include "game/ui/PerfectMatchText.h"
#include "game/ui/UIDoubleImageButton.h"
#include "game/world/MusicManager.h"

namespace game {

namespace {
// The authored fields live in the settings the sheep inherits; the table reaches them
// through the sheep.
template <class M>
M Player::*Authored(M PlayerSettings::*field) {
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
  f.Int("perfectKillPts", Authored(&PlayerSettings::perfectKillPts), {0, 1000000});
  f.Int("perfectBeamsPerStreakIncrement", Authored(&PlayerSettings::perfectBeamsPerStreakIncrement), {1, 1000});
  f.Int("streakMultiplierCap", Authored(&PlayerSettings::streakMultiplierCap), {1, 1000});
  f.Float("perRoundBonusFactor", Authored(&PlayerSettings::perRoundBonusFactor), {0, 100});
  f.Int("roundMultiplierCap", Authored(&PlayerSettings::roundMultiplierCap), {1, 1000});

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
  if (auto* ring = colorChangeRing.get()) ring->SetEnabled(false);
  if (auto* puff = reliefPuffSprite.get()) puff->SetEnabled(false);
  startingScale_ = gameObject()->localScale();
  maxScale_ = {startingScale_.x, startingScale_.y * maxScaleFactor, startingScale_.z};
  if (auto* anim = spriteAnimation.get())
    // Only the sheep plays clips on its animation, so the one that stopped is the last it played.
    anim->OnStopped.push_back([self = eng::Ref<Player>(this)](eng::SpriteAnimation&) {
      if (Player* p = self.get()) p->OnAnimationStopped(p->lastPlayedClip_);
    });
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

// ---------------------------------------------------------------------------------------
// sounds and clips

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

bool Player::IsPlaying(const char* clip) const {
  auto* anim = spriteAnimation.get();
  return anim && anim->IsPlaying(clip);
}

void Player::PlayClip(const char* clip) {
  if (auto* anim = spriteAnimation.get())
    if (anim->Play(clip)) lastPlayedClip_ = clip;
}

// ---------------------------------------------------------------------------------------
// the frame

void Player::Update() {
  UpdateMood();
  UpdateInput();
}

float Player::enemyDangerDistance() const {
  return GameRoot::GetGameType() == eGameStateType::Insanity ? enemyDangerDistancePctInsanity : enemyDangerDistancePctChallenge;
}

void Player::UpdateMood() {
  // The rainbow holds the sheep in its pose for its whole show, even through a fatal bite.
  if (IsActiveItemOfType(ItemType::RainbowBeam)) {
    if (!IsPlaying("RainbowBeam")) PlayClip("RainbowBeam");
    return;
  }
  const bool beamOn = beam && beam->isEnabled();
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  auto* tutorial = GameStateManager::GetFocusedGameStateType() == eGameStateType::HowToPlay
                       ? dynamic_cast<GameStateHowToPlay*>(GameStateManager::GetFocusedGameState())
                       : nullptr;
  const bool tutorialDone = tutorial && tutorial->IsSpawningDone();
  if (!beamOn && ((persistInWinState_ && !IsPlaying("Relieved")) || tutorialDone)) {
    if (!IsPlaying("WinIntro") && !IsPlaying("Win")) {
      PlayClip("WinIntro");
      PlaySound(winClip);
    }
    return;
  }
  if (health_ && health_->number <= 0 && !isFadingIn_ && GameRoot::IsRealGameFocused()) {
    if (!IsPlaying("Death")) {
      if (spawner) spawner->AbortSequences();
      PlayClip("Death");
      PlaySound(deathClip);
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
      PlaySound(scaredClip);
    }
    return;
  }
  if (pendingRelievedState_) {
    PlayClip("Relieved");
    pendingRelievedState_ = false;
    StartSequence(ReliefPuff());
    return;
  }
  if (!IsPlaying("Relieved") && !IsPlaying("Idle") && !IsPlaying("Beam") && !IsPlaying("WinIntro")) PlayClip("Idle");
}

float Player::SteppedValue(const eng::UISlider* slider) {
  // The sliders have three steps: whatever a drag leaves, the colour uses the nearest level.
  return slider ? ColorMap::RoundToHalf(slider->value) : 0.0f;
}

void Player::SetSlider(eng::UISlider* slider, float value) {
  if (slider) slider->SetValue(value);
}

bool Player::FireKeyAllowed() const {
  // The fire key is the keyboard's tap on the sheep: it fires only when a tap would.
  auto* sheep = scene() ? scene()->FindBehaviour<SheepButtonController>(true) : nullptr;
  return !sheep || sheep->ButtonEnabled();
}

void Player::ApplyCommands(bool& fire) {
  // What the player did in the step before takes effect now, at this same point of the
  // step in a live run and in its replay.
  uint32_t arg = 0;
  while (PlayCommands::Take(CommandKind::Clear)) ResetColorSliders();
  while (PlayCommands::Take(CommandKind::Levels, &arg)) {
    PlayCommands::UnpackLevels(arg, levels_);
    // A clear by the rules in between leaves the sliders apart from the mix: the hands'
    // choice is compared with the mix as it now stands.
    issuedLevels_ = arg;
    // A replay has no hands on the sliders: they show what the run chose.
    if (PlayCommands::Replaying()) {
      SetSlider(SliderR.get(), levels_[0]);
      SetSlider(SliderG.get(), levels_[1]);
      SetSlider(SliderB.get(), levels_[2]);
    }
  }
  while (PlayCommands::Take(CommandKind::PickUp, &arg)) PickUpItemAt(arg);
  while (PlayCommands::Take(CommandKind::Fire)) fire = true;
}

void Player::UpdateInput() {
  bool fire = false;
  ApplyCommands(fire);
  ReadLiveInput();
  sliderTint_ = {levels_[0], levels_[1], levels_[2], 1};
  const bool beamActive = beam && beam->isEnabled();
  // A press kept while the beam was shown (or while the game came back from its pause)
  // fires now, in the colour the sheep shows: a new mix if one was chosen, else the last
  // beam's, which it showed when the press was made.
  bool keptFires = false;
  if (firePending_ && !beamActive && !TimeManager::Paused()) {
    firePending_ = false;
    keptFires = FireKeyAllowed();
    fire = fire || keptFires;
  }
  if (wasBeamActive_ && !beamActive && !keptFires && !SameColor(TrueColor(), sliderTint_)) {
    returnToBlack_ = true;
    StartSequence(returnToBlackSequence_, TrueColor());
  } else if (!returnToBlack_ && !IsActiveItemOfType(ItemType::RainbowBeam)) {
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

void Player::ReadLiveInput() {
  if (PlayCommands::Replaying()) return;
  const bool touchDown = eng::Input::touchCount() > 0 || eng::Input::GetMouseButton();
  // A finger still down from the screen before must not fire or mix.
  if (waitingForNoTouches_ && touchDown) return;
  waitingForNoTouches_ = false;
  PickUpTappedItem();

  bool fire = false;
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  const bool tutorial = focused == eGameStateType::HowToPlay;
  if (GameRoot::IsRealGameFocused() || tutorial || focused == eGameStateType::Practice) {
    using eng::Input;
    struct KeyLevel {
      int key;
      int component;
      float level;
    };
    // The digit row runs red, green, blue in threes; the keypad is the same grid turned,
    // one column per component with off at the bottom.
    static const KeyLevel keys[] = {
        {'1', 0, 0},   {'2', 0, 0.5f},   {'3', 0, 1},   {'4', 1, 0},   {'5', 1, 0.5f},   {'6', 1, 1},
        {'7', 2, 0},   {'8', 2, 0.5f},   {'9', 2, 1},   {eng::KeyPad1, 0, 0}, {eng::KeyPad4, 0, 0.5f},
        {eng::KeyPad7, 0, 1}, {eng::KeyPad2, 1, 0}, {eng::KeyPad5, 1, 0.5f}, {eng::KeyPad8, 1, 1},
        {eng::KeyPad3, 2, 0}, {eng::KeyPad6, 2, 0.5f}, {eng::KeyPad9, 2, 1}};
    eng::UISlider* sliders[3] = {SliderR.get(), SliderG.get(), SliderB.get()};
    for (const KeyLevel& k : keys)
      if (Input::GetKeyDown(k.key)) SetSlider(sliders[k.component], k.level);
    // Read after the colour keys, so "3 Space" typed in one frame fires the red just chosen.
    fire = (Input::GetKeyDown(eng::KeySpace) || Input::GetKeyDown(eng::KeyPad0) || Input::GetKeyDown(eng::KeyPadEnter)) &&
           FireKeyAllowed();

    activeValue_ = -1;
    UIDoubleImageButton* components[3] = {ButtonR.get(), ButtonG.get(), ButtonB.get()};
    UIDoubleImageButton* levels[2] = {ButtonHalf.get(), ButtonFull.get()};
    UpdateMouseHolds(components, levels);
    // A pad holds buttons as fingers do: X, Y, B the colours; the shoulders and triggers
    // the levels (left half, right full); A fires.
    Input::SetPadHeldByPlay(!TimeManager::Paused());
    // Space fires here, even where buttons on screen (practice's swatches) hold the focus.
    eng::UIFocus::SetKeepSpace(!TimeManager::Paused());
    if (Input::GetPadButtonDown(eng::PadA) && FireKeyAllowed()) fire = true;
    // Items without a pointer: Q (the pad's down) takes the item lying on the field, E
    // (up) uses the one held, as a tap on the item and on the item slot do.
    if (Input::GetKeyDown('q') || Input::GetPadButtonDown(eng::PadDown)) PickUpLyingItem();
    if (Input::GetKeyDown('e') || Input::GetPadButtonDown(eng::PadUp)) UseHeldItem();
    // The pad has no off level: Back clears the mix, as the clear button does.
    if (Input::GetPadButtonDown(eng::PadBack)) PlayCommands::Issue(CommandKind::Clear);
    const bool padComponent[3] = {Input::GetPadButton(eng::PadX), Input::GetPadButton(eng::PadY), Input::GetPadButton(eng::PadB)};
    const bool padHalf = Input::GetPadButton(eng::PadLeftShoulder) || Input::GetPadButton(eng::PadLeftTrigger);
    const bool padFull = Input::GetPadButton(eng::PadRightShoulder) || Input::GetPadButton(eng::PadRightTrigger);
    auto pressed = [&](UIDoubleImageButton* b) {
      if (!b) return false;
      for (int i = 0; i < 3; ++i)
        if (b == components[i] && padComponent[i]) return true;
      if ((b == levels[0] && padHalf) || (b == levels[1] && padFull)) return true;
      return b->IsPressed();
    };
    const bool componentHeld = pressed(components[0]) || pressed(components[1]) || pressed(components[2]);
    const bool levelHeld = pressed(levels[0]) || pressed(levels[1]);
    auto setAlpha = [](UIDoubleImageButton* b, float a) {
      if (b) b->SetAlpha(a);
    };
    if (tutorial) {
      for (auto* b : components) setAlpha(b, 1);
      for (auto* b : levels) setAlpha(b, 1);
    } else if (componentHeld && !levelHeld) {
      for (auto* b : levels) setAlpha(b, 0.8f);
    } else if (levelHeld && !componentHeld) {
      for (auto* b : components) setAlpha(b, 0.8f);
    } else {
      for (auto* b : components) setAlpha(b, 0.5f);
      for (auto* b : levels) setAlpha(b, 0.5f);
    }
    if (pressed(levels[0])) activeValue_ = 0.5f;
    if (pressed(levels[1])) activeValue_ = 1;
    if (activeValue_ >= 0) {
      for (int i = 0; i < 3; ++i)
        if (pressed(components[i])) SetSlider(sliders[i], activeValue_);
      // The level a mouse click chose lets go of the colours it held.
      if (AnyMouseHold()) ReleaseMouseHolds();
    }
  }

  // The sliders show what the hands chose; the mix changes at the next step, as a command.
  const uint32_t chosen = PlayCommands::PackLevels(SteppedValue(SliderR.get()), SteppedValue(SliderG.get()), SteppedValue(SliderB.get()));
  if (chosen != issuedLevels_) {
    PlayCommands::Issue(CommandKind::Levels, chosen);
    issuedLevels_ = chosen;
  }
  if (fire) PlayCommands::Issue(CommandKind::Fire);
}

// ---------------------------------------------------------------------------------------
// colour

void Player::UpdateMouseHolds(UIDoubleImageButton* const components[3], UIDoubleImageButton* const levels[2]) {
  (void)levels;
  // A mouse press on a colour button starts or ends its hold.
  if (eng::Input::GetMouseButtonDown())
    if (eng::GameObject* at = eng::UICamera::PressedObject(-1))
      for (int i = 0; i < 3; ++i)
        if (components[i] && components[i]->gameObject() == at && components[i]->enabled()) {
          mouseHold_[i] = !mouseHold_[i];
          // The click's own release would show it let go: the hold shows it held instead.
          if (!mouseHold_[i]) components[i]->SetIsPressed(false);
        }
  for (int i = 0; i < 3; ++i)
    if (mouseHold_[i] && components[i] && !components[i]->IsPressed()) components[i]->SetIsPressed(true);
}

void Player::ReleaseMouseHolds() {
  UIDoubleImageButton* components[3] = {ButtonR.get(), ButtonG.get(), ButtonB.get()};
  for (int i = 0; i < 3; ++i) {
    if (mouseHold_[i] && components[i]) components[i]->SetIsPressed(false);
    mouseHold_[i] = false;
  }
}

void Player::ResetColorSliders() {
  ReleaseMouseHolds();
  SetSlider(SliderR.get(), 0);
  SetSlider(SliderG.get(), 0);
  SetSlider(SliderB.get(), 0);
  // The rules' own clear is at once: nothing waits for a command.
  levels_[0] = levels_[1] = levels_[2] = 0;
  issuedLevels_ = 0;
}

void Player::InvokeOnColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                                  eng::Color newTrueColor) {
  // The fade to black is not a colour the player chose: no sound, ring or listener.
  if (returnToBlack_) return;
  NotifyColorChanged(previousSpriteColor, newSpriteColor, previousTrueColor, newTrueColor);
  if (SameColor(previousTrueColor, newTrueColor)) return;
  if (SameColor(newTrueColor, {0, 0, 0, 1})) return;
  StopSequence(updateColorChangeEffectSequence_);
  if (gameObject()->activeInHierarchy()) StartSequence(updateColorChangeEffectSequence_);
}

void Player::OnColorChange(eng::Color, eng::Color, eng::Color, eng::Color newTrueColor) {
  // The rainbow's colour steps come many a second: its hum is their sound.
  if (IsActiveItemOfType(ItemType::RainbowBeam)) return;
  if (ColorMap::ColorNonBlackRGBCount(newTrueColor) > 0) PlaySound(colorChangeSource);
}

eng::Sequence Player::UpdateColorChangeEffect() {
  eng::SpriteRenderer* ring = colorChangeRing.get();
  if (!ring) co_return;
  ring->SetEnabled(true);
  float t = 0;
  ring->color = SpriteColor();
  if (auto* p = colorParticles.get()) {
    p->Clear();
    p->startColor = TrueColor();
    p->Play();
  }
  while (true) {
    ring = colorChangeRing.get();
    if (!ring) co_return;
    if (t >= colorChangeRingScaleTime) {
      ring->SetEnabled(false);
      co_return;
    }
    t += eng::Time::deltaTime();
    const float u = colorChangeRingScaleTime > 0 ? t / colorChangeRingScaleTime : 1.0f;
    const float s = colorChangeRingMaxScale * colorChangeRingScaleCurve.Evaluate(u);
    ring->gameObject()->SetLocalScale({s, s, 1});
    ring->opacity = colorChangeRingOpacityCurve.Evaluate(u);
    co_await eng::NextFrame{};
  }
}

eng::Sequence Player::ReturnToBlack_Coroutine(eng::Color startColor) {
  float t = 0;
  const ColorMap* map = ColorMap::Instance();
  const eng::Color black{0, 0, 0, 1};
  const eng::Color finalSpriteColor = map ? map->GetRenderColor(black) : black;
  while (t < returnToBlackPeriod) {
    t += eng::Time::deltaTime();
    SetTrueColor(eng::Color::Lerp(startColor, finalSpriteColor, eng::Clamp01(t / returnToBlackPeriod)));
    co_await eng::NextFrame{};
  }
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
    if (PauseController* pause = GameRoot::PausePanel(); pause && pause->isUnpausing()) firePending_ = true;
    return;
  }
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  if (!GameRoot::IsRealGameFocused() && focused != eGameStateType::Practice && focused != eGameStateType::HowToPlay) return;
  // The rainbow is firing already, at every colour.
  if (IsActiveItemOfType(ItemType::RainbowBeam)) return;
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
  FadeController::ResetPositions();  // the death's darkness goes back over the whole screen
  // The item effects keep their own sprites' states: a bubble that outlives the reset must
  // not show its hidden shockwave.
  const eng::GameObject* effects[] = {shieldEffect ? shieldEffect->gameObject() : nullptr,
                                      pocketwatchEffect ? pocketwatchEffect->gameObject() : nullptr,
                                      gustOfWindEffect ? gustOfWindEffect->gameObject() : nullptr,
                                      entanglingRootsEffect ? entanglingRootsEffect->gameObject() : nullptr,
                                      rainbowBeamEffect ? rainbowBeamEffect->gameObject() : nullptr};
  for (auto* s : gameObject()->GetBehavioursInChildren<eng::SpriteRenderer>(true)) {
    bool inEffect = false;
    for (const eng::GameObject* e : effects) inEffect = inEffect || (e && s->gameObject()->IsDescendantOf(e));
    if (!inEffect) s->SetEnabled(true);
  }
  if (auto* s = shadow.get()) s->SetEnabled(true);
  for (auto* s : ExplosionSprites()) s->SetEnabled(false);
  // Enabling every sprite under the sheep also wakes its effect sprites; those start hidden.
  for (auto* r : {ringSprite0.get(), ringSprite1.get(), ringSprite2.get(), colorChangeRing.get(), reliefPuffSprite.get()})
    if (r) r->SetEnabled(false);
  if (Beam* b = beam.get()) b->ShowSpritesForState();
  // A rainbow's show ends with the round or run it was fired in, and gives the screen back.
  if (ItemEffectRainbowBeam* rainbow = rainbowBeamEffect.get()) rainbow->Stop();
  // A shield outlives a round restart, and so does a wand with charges left (still held,
  // its last orbs finishing); every other running item ends with it.
  if (ItemBase* item = activeItem(); item && (item->itemType() != ItemType::Shield || resetScore)) {
    const bool heldWand = !resetScore && item->itemType() == ItemType::MagicWand && !item->used;
    if (!heldWand) scene()->Destroy(item->gameObject());
    activeItem_.reset();
  }
  if (resetScore) {
    isShielded_ = false;
    ClearInventory();
    scoreState_ = ScoreState{};
  }
  killer_.reset();
  if (HUDController* hud = GameRoot::HUD(); hud && hud->gameObject()->activeInHierarchy()) {
    hud->UpdateScore(Score());
    hud->UpdateMultiplier(scoreState_.streakMultiplier);
    hud->UpdateItems(&itemTypeToInventoryMap_, true);
  }
  if (Beam* b = beam.get()) b->SetEnabled(false, {1, 1, 1, 1});
  pendingRelievedState_ = false;
  persistInWinState_ = false;
  waitingForNoTouches_ = true;
  firePending_ = false;
  if (Health* h = health_.get()) h->number = h->defaultNumber;
  PlayClip("Idle");
  ResetColorSliders();
  for (auto* b : {ButtonR.get(), ButtonG.get(), ButtonB.get(), ButtonHalf.get(), ButtonFull.get()})
    if (b) b->SetIsPressed(false);
}

std::vector<eng::SpriteRenderer*> Player::ExplosionSprites() const {
  std::vector<eng::SpriteRenderer*> out;
  for (auto* s : {explosionSprite0.get(), explosionSprite1.get(), explosionSprite2.get()})
    if (s) out.push_back(s);
  return out;
}

// ---------------------------------------------------------------------------------------
// scoring

int Player::RoundScoreAddition(float modifier, int points) {
  const float product = modifier * static_cast<float>(points);
  // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const float r = std::nearbyint(product);
  std::fesetround(saved);
  return static_cast<int>(r);
}

int Player::KillPoints(int n, int layers, int displayedRound) const {
  const int base = n * perfectKillPts * (2 * layers + 1);
  const int rounds = std::min(roundMultiplierCap, displayedRound - 1);
  const int roundBonus = static_cast<int>(static_cast<float>(base) * perRoundBonusFactor * static_cast<float>(rounds));
  return scoreState_.streakMultiplier * (base + roundBonus);
}

void Player::RecordKill(Enemy* enemy, int totalPeerPerfects) {
  if (!enemy || dynamic_cast<Dummy*>(enemy)) return;
  scoreState_.totalKills += 1;
  scoreState_.totalPerfectKills += 1;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  const int round = spawner ? spawner->displayedRoundNumber : 1;
  const int points = KillPoints(totalPeerPerfects, enemy->GetNumberOfExtraColors(), round);
  scoreState_.score + RoundScoreAddition(GameRoot::GetScoreDifficultyModifier(), points);
  if (HUDController* hud = GameRoot::HUD()) hud->UpdateScore(Score());
  CreateInfoText("+" + std::to_string(points), enemy->TrueColor());
  if (!pendingRelievedState_ && enemy->GetDistanceToPlayerPctPlayArea() <= enemyDangerDistance()) pendingRelievedState_ = true;
}

void Player::RecordBeam(const std::vector<Enemy*>& killedEnemiesList, bool doStreakAdjustment, bool hitSomething) {
  ScoreState& s = scoreState_;
  s.beamsFired += 1;
  const int k = static_cast<int>(killedEnemiesList.size());
  if (doStreakAdjustment) {
    if (k > 0) {
      s.streakCount += 1;
      const int step = std::max(1, perfectBeamsPerStreakIncrement);
      const int uncapped = s.streakCount / step + 1;
      const int before = s.streakMultiplier;
      s.streakMultiplier = std::min(streakMultiplierCap, uncapped);
      if (uncapped >= streakMultiplierCap && s.streakMultiplier != before) Achievements::MarkComplete(Achievements::cgcMaxMultiplier());
      s.bestStreakCount = std::max(s.bestStreakCount, s.streakCount);
      if (k > 1) {
        if (HUDController* hud = GameRoot::HUD()) hud->ShowCombo(k, TrueColor());
        Achievements::EvaluateBeamKills(k);
      }
    } else if (!hitSomething) {
      s.perfectRound = false;
      s.streakMultiplier = 1;
      s.streakCount = 0;
    }
    RefreshMultiplier();
  }
  beamHoldColor_ = TrueColor();
  wasBeamActive_ = true;
  ResetColorSliders();
}

void Player::RecordCompletedRound(int roundComplete) {
  scoreState_.perfectRound = true;
  scoreState_.furthestRound = roundComplete;
  Achievements::EvaluateFurthestRound();
}

void Player::RefreshMultiplier() {
  if (HUDController* hud = GameRoot::HUD()) hud->UpdateMultiplier(scoreState_.streakMultiplier);
}

void Player::SetScoreDirectly(int scoreDelta) {
  scoreState_.score + RoundScoreAddition(GameRoot::GetScoreDifficultyModifier(), scoreDelta);
  if (HUDController* hud = GameRoot::HUD()) hud->UpdateScore(Score());
}

void Player::AddShownPoints(int points) {
  scoreState_.score + points;
  if (HUDController* hud = GameRoot::HUD()) hud->UpdateScore(Score());
}

void Player::ApplyColorChangeSwell(float fraction) {
  if (fraction < 0) {
    gameObject()->SetLocalScale(startingScale_);
    return;
  }
  // The rainbow changes colour many times a second: no swell under it.
  if (IsActiveItemOfType(ItemType::RainbowBeam)) return;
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

void Player::CreateInfoText(std::optional<eng::Vec3> position, const std::string& text, eng::Color color, float duration) {
  scoresToDisplay_.push_back(ScoreTextData{text, color, duration, position});
}

eng::Sequence Player::PostScoreTexts() {
  while (true) {
    if (!scoresToDisplay_.empty()) {
      ScoreTextData data = scoresToDisplay_.front();
      scoresToDisplay_.pop_front();
      eng::GameObject* root = GameRoot::DynamicUI();
      if (eng::GameObject* tmpl = scoreTextTemplate.get(); tmpl && root) {
        eng::GameObject* copy = eng::Instantiate(tmpl, root);
        copy->SetPosition(root->position());
        auto* text = copy->GetBehaviourInChildren<PerfectMatchText>();
        if (text && text->isActiveAndEnabled()) {
          text->SetColor(data.color);
          text->SetText(data.text);
          text->tweenDuration = data.duration;
          text->spawnPosition = data.position;
          text->Go();
        }
      }
    }
    co_await eng::Seconds{scoreTextPostRate};
  }
}

// ---------------------------------------------------------------------------------------
// damage, death and victory

void Player::TakeDamage(Enemy* attacker) {
  if (isShielded_) {
    isShielded_ = false;
    EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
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
    killer_ = attacker;
  }
}

void Player::DoWinAnimation() {
  persistInWinState_ = true;
  RefreshHUDItems(false);
}

void Player::OnAnimationStopped(const std::string& clip) {
  if (clip == "WinIntro") {
    PlayClip("Win");
  } else if (clip == "Death") {
    if (auto* over = dynamic_cast<GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver))) {
      over->SetKiller(killer_.get());
      GameStateManager::PushGameStateList({over});
    }
    SetEnabled(false);
  }
}

eng::Sequence Player::ReliefPuff() {
  while (true) {
    auto* anim = spriteAnimation.get();
    if (!anim || anim->CurrentFrame() > 0) break;
    co_await eng::NextFrame{};
  }
  PlaySound(relievedClip);
  if (auto* puff = reliefPuffSprite.get()) {
    puff->SetEnabled(true);
    if (auto* a = puff->gameObject()->GetBehaviour<eng::SpriteAnimation>()) a->Play("sheepPuff");
  }
}

void Player::FadeIn() { StartSequence(FadeInSequence()); }

eng::Sequence Player::FadeInSequence() {
  isFadingIn_ = true;
  if (auto* s = sprite.get()) s->SetEnabled(true);
  if (auto* s = shadow.get()) s->SetEnabled(true);
  PlayClip("Idle");
  const float shadowOpacity = shadow ? shadow->opacity : 1.0f;
  float t = -eng::Time::deltaTime();
  while (t < 0.33f) {
    const float a = eng::Clamp01(t / 0.33f);
    if (auto* s = sprite.get()) s->opacity = a;
    if (auto* s = shadow.get()) s->opacity = a * shadowOpacity;
    t += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  if (auto* s = sprite.get()) s->opacity = 1;
  if (auto* s = shadow.get()) s->opacity = shadowOpacity;
  isFadingIn_ = false;
}

void Player::DoExplosion() { StartSequence(Explosion()); }

eng::Sequence Player::Ring(eng::SpriteRenderer* ringSprite) {
  eng::Ref<eng::SpriteRenderer> ring(ringSprite);
  if (!ring) co_return;
  const eng::Vec3 scale = ring->gameObject()->localScale();
  ring->SetEnabled(true);
  float t = -eng::Time::deltaTime();
  while (t <= ringExplodeTime) {
    t += eng::Time::deltaTime();
    const float u = ringExplodeTime > 0 ? t / ringExplodeTime : 1.0f;
    if (!ring) co_return;
    ring->opacity = ringOpacityCurve.Evaluate(u);
    const float grow = ringScaleFactor * ringScaleCurve.Evaluate(u);
    ring->gameObject()->SetLocalScale({scale.x + grow, scale.y + grow, scale.z});
    co_await eng::NextFrame{};
  }
  if (!ring) co_return;
  ring->gameObject()->SetLocalScale(scale);
  ring->opacity = 1;
  ring->SetEnabled(false);
}

eng::Sequence Player::Explosion() {
  co_await eng::NextFrame{};
  if (MusicManager* music = MusicManager::Main())
    if (music->CurrentCategory() == MusicManager::eCategory::GamePlay) music->StopCategory(MusicManager::eCategory::GamePlay);
  eng::GameObject* go = gameObject();
  const eng::Vec3 startPos = go->position();
  eng::SpriteRenderer* body = sprite.get();
  const eng::Vec3 startScale = body ? body->gameObject()->localScale() : eng::Vec3{1, 1, 1};
  // The field goes dark with the sheep standing in front of the darkness.
  eng::Ref<FadeController> fade(FadeController::Main());
  if (fade) {
    const float overlayZ = fade->MoveIntoWorld();
    go->SetPosition({startPos.x, startPos.y, overlayZ - 5});
    // Real time: a background switch may be holding game time, and waits on this fade too.
    fade->Fade(1, 0.25f, true);
    while (fade && fade->isFading) co_await eng::NextFrame{};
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
  for (float t = 0; t < 0.5f; t += eng::Time::deltaTime()) {
    const float a = eng::Clamp01(tuftonDeathCurve.Evaluate(t / 0.5f));
    magnitude = 20 * a;
    const eng::Vec3 p = from + (centre - from) * a;
    go->SetPosition({p.x + magnitude * eng::Random::Range(-1.0f, 1.0f), p.y, p.z});
    if (body) {
      const float s = eng::Lerp(startUniform, 2.5f, a);
      body->gameObject()->SetLocalScale({s, s, startScale.z});
    }
    co_await eng::NextFrame{};
  }
  for (float t = 0; t < 0.33f; t += eng::Time::deltaTime()) {
    const float a = eng::Clamp01(tuftonDeathCurve.Evaluate(t / 0.33f));
    const float m = eng::Lerp(magnitude, magnitude + 40, a);
    go->SetPosition({centre.x + m * eng::Random::Range(-1.0f, 1.0f), centre.y, centre.z});
    co_await eng::NextFrame{};
  }
  go->SetPosition(centre);

  const std::vector<eng::SpriteRenderer*> explosions = ExplosionSprites();
  for (auto* s : go->GetBehavioursInChildren<eng::SpriteRenderer>(true)) {
    bool isEffect = false;
    for (auto* e : explosions) isEffect = isEffect || e == s;
    if (!isEffect) s->SetEnabled(false);
  }
  if (auto* s = shadow.get()) s->SetEnabled(false);
  eng::ParticleEmitter* emitters[3] = {deathSparkles.get(), deathLines.get(), deathRainbow.get()};
  for (auto* e : emitters)
    if (e) e->Clear();

  eng::Ref<eng::SpriteRenderer> blasts[3] = {explosionSprite0, explosionSprite1, explosionSprite2};
  eng::Ref<eng::SpriteRenderer> rings[3] = {ringSprite0, ringSprite1, ringSprite2};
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
        StartSequence(Ring(rings[i].get()));
      }
      blast->SetEnabled(true);
      if (auto* a = blast->gameObject()->GetBehaviour<eng::SpriteAnimation>()) a->Play("explosion");
      PlaySound("explosion");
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
  GameStateGameOver* over = GameStateManager::GetActiveGameState<GameStateGameOver>();
  if (!over) co_return;
  if (fade) fade->Fade(0.8f, 0.2f, true);
  if (MusicManager* music = MusicManager::Main()) music->PlayCategory(MusicManager::eCategory::Death);
  eng::Audio::PlayStinger(gameOverSound, 0.5f * GameRoot::DefaultFXVolume);
  over->ShowUI();
}

}  // namespace game
