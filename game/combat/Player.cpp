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
#include "game/combat/Dummy.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/SheepButtonController.h"
#include "game/flow/GameStateGameOver.h"
#include "game/flow/GameStateHowToPlay.h"
#include "game/flow/GameStateManager.h"
#include "game/ui/FadeController.h"
#include "game/frame/GameRoot.h"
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
#include "game/ui/PerfectMatchText.h"
#include "game/ui/UIDoubleImageButton.h"
#include "game/world/MusicManager.h"

namespace game {

void Player::Describe(eng::FieldTable& f) {
  Entity::Describe(f);
  f.Behaviour("beam", &Player::beam, "Beam");
  f.Float("returnToBlackPeriod", &Player::returnToBlackPeriod, eng::kSecondsRange);
  f.Behaviour("colorChangeRing", &Player::colorChangeRing, "SpriteRenderer");
  f.Curve("colorChangeRingScaleCurve", &Player::colorChangeRingScaleCurve, {0, 100});
  f.Curve("colorChangeRingOpacityCurve", &Player::colorChangeRingOpacityCurve, eng::kUnitRange);
  f.Float("colorChangeRingMaxScale", &Player::colorChangeRingMaxScale, {0, 1000});
  f.Float("colorChangeRingScaleTime", &Player::colorChangeRingScaleTime, eng::kSecondsRange);
  f.Behaviour("colorParticles", &Player::colorParticles, "ParticleEmitter");
  f.Behaviour("SliderR", &Player::SliderR, "UISlider");
  f.Behaviour("SliderG", &Player::SliderG, "UISlider");
  f.Behaviour("SliderB", &Player::SliderB, "UISlider");
  f.Behaviour("ButtonR", &Player::ButtonR, "UIDoubleImageButton");
  f.Behaviour("ButtonG", &Player::ButtonG, "UIDoubleImageButton");
  f.Behaviour("ButtonB", &Player::ButtonB, "UIDoubleImageButton");
  f.Behaviour("ButtonHalf", &Player::ButtonHalf, "UIDoubleImageButton");
  f.Behaviour("ButtonFull", &Player::ButtonFull, "UIDoubleImageButton");
  f.String("colorChangeSource", &Player::colorChangeSource);

  f.Object("scoreTextTemplate", &Player::scoreTextTemplate);
  f.Float("scoreTextPostRate", &Player::scoreTextPostRate, {0, 1000});
  f.Int("perfectKillPts", &Player::perfectKillPts, {0, 1000000});
  f.Int("perfectBeamsPerStreakIncrement", &Player::perfectBeamsPerStreakIncrement, {1, 1000});
  f.Int("streakMultiplierCap", &Player::streakMultiplierCap, {1, 1000});
  f.Float("perRoundBonusFactor", &Player::perRoundBonusFactor, {0, 100});
  f.Int("roundMultiplierCap", &Player::roundMultiplierCap, {1, 1000});

  f.Behaviour("shadow", &Player::shadow, "SpriteRenderer");
  f.Behaviour("reliefPuffSprite", &Player::reliefPuffSprite, "SpriteRenderer");
  f.Behaviour("explosionSprite0", &Player::explosionSprite0, "SpriteRenderer");
  f.Behaviour("explosionSprite1", &Player::explosionSprite1, "SpriteRenderer");
  f.Behaviour("explosionSprite2", &Player::explosionSprite2, "SpriteRenderer");
  f.Behaviour("ringSprite0", &Player::ringSprite0, "SpriteRenderer");
  f.Behaviour("ringSprite1", &Player::ringSprite1, "SpriteRenderer");
  f.Behaviour("ringSprite2", &Player::ringSprite2, "SpriteRenderer");
  f.Float("ringExplodeTime", &Player::ringExplodeTime, eng::kSecondsRange);
  f.Float("ringScaleFactor", &Player::ringScaleFactor, {0, 1000});
  f.Float("enemyDangerDistancePctChallenge", &Player::enemyDangerDistancePctChallenge, eng::kUnitRange);
  f.Float("enemyDangerDistancePctInsanity", &Player::enemyDangerDistancePctInsanity, eng::kUnitRange);
  f.Curve("tuftonDeathCurve", &Player::tuftonDeathCurve, {-10, 10});
  f.Curve("ringScaleCurve", &Player::ringScaleCurve, {0, 100});
  f.Curve("ringOpacityCurve", &Player::ringOpacityCurve, eng::kUnitRange);
  f.Behaviour("deathSparkles", &Player::deathSparkles, "ParticleEmitter");
  f.Behaviour("deathLines", &Player::deathLines, "ParticleEmitter");
  f.Behaviour("deathRainbow", &Player::deathRainbow, "ParticleEmitter");
  f.String("winClip", &Player::winClip);
  f.String("scaredClip", &Player::scaredClip);
  f.String("deathClip", &Player::deathClip);
  f.String("relievedClip", &Player::relievedClip);
  f.Float("maxScaleFactor", &Player::maxScaleFactor, {0, 1000});

  f.Behaviour("shieldEffect", &Player::shieldEffect, "ItemEffectShield");
  f.Behaviour("pocketwatchEffect", &Player::pocketwatchEffect, "ItemEffectPocketwatch");
  f.Behaviour("gustOfWindEffect", &Player::gustOfWindEffect, "ItemEffectGustOfWind");
  f.Behaviour("entanglingRootsEffect", &Player::entanglingRootsEffect, "ItemEffectEntanglingRoots");
  f.Behaviour("rainbowBeamEffect", &Player::rainbowBeamEffect, "ItemEffectRainbowBeam");
}

// ---------------------------------------------------------------------------------------
// creation

void Player::OnCreation() {
  Entity::OnCreation();
  health = gameObject()->GetBehaviour<Health>();
  if (auto* ring = colorChangeRing.get()) ring->SetEnabled(false);
  if (auto* puff = reliefPuffSprite.get()) puff->SetEnabled(false);
  startingScale = gameObject()->localScale();
  maxScale = {startingScale.x, startingScale.y * maxScaleFactor, startingScale.z};
  if (auto* anim = spriteAnimation.get())
    // Only the sheep plays clips on its animation, so the one that stopped is the last it played.
    anim->OnStopped.push_back([self = eng::Ref<Player>(this)](eng::SpriteAnimation&) {
      if (Player* p = self.get()) p->OnAnimationStopped(p->lastPlayedClip_);
    });
  SubscribeOnColorChanged([this](eng::Color ps, eng::Color ns, eng::Color pt, eng::Color nt) { OnColorChange(ps, ns, pt, nt); });
  WakeItemEffects();
  DeclareSequence("ReturnToBlack_Coroutine",
                  [this](const std::any& a) { return ReturnToBlack_Coroutine(std::any_cast<eng::Color>(a)); });
  DeclareSequence("UpdateColorChangeEffect", [this](const std::any&) { return UpdateColorChangeEffect(); });
  StartSequence(PostScoreTexts());
}

// ---------------------------------------------------------------------------------------
// sounds and clips

void Player::PlaySound(const std::string& clipName) {
  // The pitch is drawn whether or not a sound can play, so a silent run draws the same
  // numbers as one with sound.
  const float pitch = eng::Random::Range(0.8f, 1.2f);
  if (clipName.empty()) return;
  eng::Audio::PlayOneShot(clipName, GameRoot::DefaultFXVolume, pitch);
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
  if (!beamOn && ((persistInWinState && !IsPlaying("Relieved")) || tutorialDone)) {
    if (!IsPlaying("WinIntro") && !IsPlaying("Win")) {
      PlayClip("WinIntro");
      PlaySound(winClip);
    }
    return;
  }
  if (health && health->number <= 0 && !IsFadingIn && GameRoot::IsRealGameFocused()) {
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
  if (pendingRelievedState) {
    PlayClip("Relieved");
    pendingRelievedState = false;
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

void Player::UpdateInput() {
  const bool touchDown = eng::Input::touchCount() > 0 || eng::Input::GetMouseButton();
  // A finger still down from the screen before must not fire or mix.
  if (waitingForNoTouches && touchDown) return;
  waitingForNoTouches = false;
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

    activeValue = -1;
    UIDoubleImageButton* components[3] = {ButtonR.get(), ButtonG.get(), ButtonB.get()};
    UIDoubleImageButton* levels[2] = {ButtonHalf.get(), ButtonFull.get()};
    UpdateMouseHolds(components, levels);
    // A pad holds buttons as fingers do: X, Y, B the colours; the shoulders and triggers
    // the levels (left half, right full); A fires.
    Input::SetPadHeldByPlay(!TimeManager::Paused());
    // Space fires here, even where buttons on screen (practice's swatches) hold the focus.
    eng::UIFocus::SetKeepSpace(!TimeManager::Paused());
    if (Input::GetPadButtonDown(eng::PadA) && FireKeyAllowed()) fire = true;
    // The pad has no off level: Back clears the mix, as the clear button does.
    if (Input::GetPadButtonDown(eng::PadBack)) ResetColorSliders();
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
    if (pressed(levels[0])) activeValue = 0.5f;
    if (pressed(levels[1])) activeValue = 1;
    if (activeValue >= 0) {
      for (int i = 0; i < 3; ++i)
        if (pressed(components[i])) SetSlider(sliders[i], activeValue);
      // The level a mouse click chose lets go of the colours it held.
      if (AnyMouseHold()) ReleaseMouseHolds();
    }
  }

  sliderTint = {SteppedValue(SliderR.get()), SteppedValue(SliderG.get()), SteppedValue(SliderB.get()), 1};
  const bool beamActive = beam && beam->isEnabled();
  if (wasBeamActive && !beamActive && !SameColor(TrueColor(), sliderTint)) {
    returnToBlack = true;
    StartSequence("ReturnToBlack_Coroutine", TrueColor());
  } else if (!returnToBlack && !IsActiveItemOfType(ItemType::RainbowBeam)) {
    // The rainbow drives the wool's colour itself while it runs.
    // While the beam lasts the cleared sliders must not turn the sheep black.
    if (beamActive && ColorMap::ColorNonBlackRGBCount(sliderTint) == 0)
      SetTrueColor(beamHoldColor);
    else
      SetTrueColor(sliderTint);
  }
  wasBeamActive = beamActive;
  if (fire) FireBeam();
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
}

void Player::InvokeOnColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                                  eng::Color newTrueColor) {
  // The fade to black is not a colour the player chose: no sound, ring or listener.
  if (returnToBlack) return;
  NotifyColorChanged(previousSpriteColor, newSpriteColor, previousTrueColor, newTrueColor);
  if (SameColor(previousTrueColor, newTrueColor)) return;
  if (SameColor(newTrueColor, {0, 0, 0, 1})) return;
  StopSequence("UpdateColorChangeEffect");
  if (gameObject()->activeInHierarchy()) StartSequence("UpdateColorChangeEffect");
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
  returnToBlack = false;
}

// ---------------------------------------------------------------------------------------
// firing

void Player::FireBeam() {
  if (health && health->number <= 0) return;
  if (TimeManager::Paused()) return;
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  if (!GameRoot::IsRealGameFocused() && focused != eGameStateType::Practice && focused != eGameStateType::HowToPlay) return;
  // The rainbow is firing already, at every colour.
  if (IsActiveItemOfType(ItemType::RainbowBeam)) return;
  if (returnToBlack) {
    StopSequence("ReturnToBlack_Coroutine");
    // Cleared first, so the cut to black counts as the end of the fade, not a new colour.
    SetTrueColor({0, 0, 0, 1});
    returnToBlack = false;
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
  // A shield outlives a round restart; every other running item ends with it.
  if (ItemBase* item = activeItem(); item && (item->itemType() != ItemType::Shield || resetScore)) {
    scene()->Destroy(item->gameObject());
    activeItem_.reset();
  }
  if (resetScore) {
    IsShielded = false;
    ClearInventory();
    scoreState = ScoreState{};
  }
  killer.reset();
  if (HUDController* hud = GameRoot::HUD(); hud && hud->gameObject()->activeInHierarchy()) {
    hud->UpdateScore(Score());
    hud->UpdateMultiplier(scoreState.streakMultiplier);
    hud->UpdateItems(&itemTypeToInventoryMap, true);
  }
  if (Beam* b = beam.get()) b->SetEnabled(false, {1, 1, 1, 1});
  pendingRelievedState = false;
  persistInWinState = false;
  waitingForNoTouches = true;
  if (Health* h = health.get()) h->number = h->defaultNumber;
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
  return scoreState.streakMultiplier * (base + roundBonus);
}

void Player::RecordKill(Enemy* enemy, int totalPeerPerfects) {
  if (!enemy || dynamic_cast<Dummy*>(enemy)) return;
  scoreState.totalKills += 1;
  scoreState.totalPerfectKills += 1;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  const int round = spawner ? spawner->displayedRoundNumber : 1;
  const int points = KillPoints(totalPeerPerfects, enemy->GetNumberOfExtraColors(), round);
  scoreState.score + RoundScoreAddition(GameRoot::GetScoreDifficultyModifier(), points);
  if (HUDController* hud = GameRoot::HUD()) hud->UpdateScore(Score());
  CreateInfoText("+" + std::to_string(points), enemy->TrueColor());
  if (!pendingRelievedState && enemy->GetDistanceToPlayerPctPlayArea() <= enemyDangerDistance()) pendingRelievedState = true;
}

void Player::RecordBeam(const std::vector<Enemy*>& killedEnemiesList, bool doStreakAdjustment, bool hitSomething) {
  ScoreState& s = scoreState;
  s.beamsFired += 1;
  const int k = static_cast<int>(killedEnemiesList.size());
  if (doStreakAdjustment) {
    if (k > 0) {
      s.streakCount += 1;
      const int step = std::max(1, perfectBeamsPerStreakIncrement);
      const int uncapped = s.streakCount / step + 1;
      const int before = s.streakMultiplier;
      s.streakMultiplier = std::min(streakMultiplierCap, uncapped);
      if (uncapped >= streakMultiplierCap && s.streakMultiplier != before) Achievements::MarkComplete(Achievements::cgcMaxMultiplier);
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
  beamHoldColor = TrueColor();
  wasBeamActive = true;
  ResetColorSliders();
}

void Player::RecordCompletedRound(int roundComplete) {
  scoreState.perfectRound = true;
  scoreState.furthestRound = roundComplete;
  Achievements::EvaluateFurthestRound();
}

void Player::RefreshMultiplier() {
  if (HUDController* hud = GameRoot::HUD()) hud->UpdateMultiplier(scoreState.streakMultiplier);
}

void Player::SetScoreDirectly(int scoreDelta) {
  scoreState.score + RoundScoreAddition(GameRoot::GetScoreDifficultyModifier(), scoreDelta);
  if (HUDController* hud = GameRoot::HUD()) hud->UpdateScore(Score());
}

void Player::CreateInfoText(std::optional<eng::Vec3> position, const std::string& text, eng::Color color, float duration) {
  scoresToDisplay.push_back(ScoreTextData{text, color, duration, position});
}

eng::Sequence Player::PostScoreTexts() {
  while (true) {
    if (!scoresToDisplay.empty()) {
      ScoreTextData data = scoresToDisplay.front();
      scoresToDisplay.pop_front();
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
  if (IsShielded) {
    IsShielded = false;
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
  Health* h = health.get();
  if (!h || h->number <= 0) return;
  h->number -= 1;
  eng::Log::Info("Player health = " + std::to_string(h->number));
  if (h->number <= 0) {
    if (Beam* b = beam.get()) b->SetEnabled(false, {0, 0, 0, 1});
    killer = attacker;
  }
}

void Player::DoWinAnimation() {
  persistInWinState = true;
  RefreshHUDItems(false);
}

void Player::OnAnimationStopped(const std::string& clip) {
  if (clip == "WinIntro") {
    PlayClip("Win");
  } else if (clip == "Death") {
    if (auto* over = dynamic_cast<GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver))) {
      over->SetKiller(killer.get());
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
  IsFadingIn = true;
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
  IsFadingIn = false;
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
  if (fade) fade->Fade(0.8f, 0.2f, true);
  if (MusicManager* music = MusicManager::Main()) music->PlayCategory(MusicManager::eCategory::Death);
  if (GameStateGameOver* over = GameStateManager::GetActiveGameState<GameStateGameOver>()) over->ShowUI();
}

}  // namespace game
