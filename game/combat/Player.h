#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Random.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "game/combat/Entity.h"
#include "game/combat/ColorControls.h"
#include "game/combat/Inventory.h"
#include "game/combat/ScoreKeeper.h"
#include "game/combat/SheepShow.h"
#include "game/combat/ItemType.h"

namespace eng {
class ParticleEmitter;
class UISlider;
}  // namespace eng

namespace game {

class Beam;
class Enemy;
class Health;
class ItemBase;
class ItemEffectEntanglingRoots;
class ItemEffectGustOfWind;
class ItemEffectPocketwatch;
class ItemEffectRainbowBeam;
class ItemEffectShield;
class UIDoubleImageButton;

// What the sheep's data file authors, and only that: links to its parts and to the UI,
// tuning, curves and clip names. `Player::Describe` lists exactly these fields; what the
// sheep keeps while it plays is private to `Player`.
struct PlayerSettings : ScoreRules {
  // --- colour control ---
  eng::Ref<Beam> beam;
  float returnToBlackPeriod = 0.1f;
  eng::Ref<eng::SpriteRenderer> colorChangeRing;
  eng::Curve colorChangeRingScaleCurve = eng::Curve::WithZeroTangents({{0, 0}, {1, 1}});
  eng::Curve colorChangeRingOpacityCurve = eng::Curve::WithZeroTangents({{0, 1}, {1, 0}});
  float colorChangeRingMaxScale = 1;
  float colorChangeRingScaleTime = 0.3f;
  eng::Ref<eng::ParticleEmitter> colorParticles;
  eng::Ref<eng::UISlider> SliderR, SliderG, SliderB;
  eng::Ref<UIDoubleImageButton> ButtonR, ButtonG, ButtonB, ButtonHalf, ButtonFull;
  std::string colorChangeSource = "colorchange";  // sound bank names, here and below

  // --- scoring (the rules' numbers are the ScoreRules this inherits) ---
  eng::Ref<eng::GameObject> scoreTextTemplate;
  float scoreTextPostRate = 0.15f;

  // --- damage, death and victory ---
  eng::Ref<eng::SpriteRenderer> shadow;
  eng::Ref<eng::SpriteRenderer> reliefPuffSprite;
  eng::Ref<eng::SpriteRenderer> explosionSprite0, explosionSprite1, explosionSprite2;
  eng::Ref<eng::SpriteRenderer> ringSprite0, ringSprite1, ringSprite2;
  float ringExplodeTime = 0.4f;
  float ringScaleFactor = 3;
  float enemyDangerDistancePctChallenge = 0.25f;
  float enemyDangerDistancePctInsanity = 0.2f;
  eng::Curve tuftonDeathCurve = eng::Curve::WithZeroTangents({{0, 0}, {1, 1}});
  eng::Curve ringScaleCurve = eng::Curve::WithZeroTangents({{0, 0}, {1, 1}});
  eng::Curve ringOpacityCurve = eng::Curve::WithZeroTangents({{0, 1}, {1, 0}});
  eng::Ref<eng::ParticleEmitter> deathSparkles, deathLines, deathRainbow;
  std::string winClip, scaredClip, deathClip = "death", relievedClip;
  float maxScaleFactor = 1.5f;

  // --- items ---
  eng::Ref<ItemEffectShield> shieldEffect;
  eng::Ref<ItemEffectPocketwatch> pocketwatchEffect;
  eng::Ref<ItemEffectGustOfWind> gustOfWindEffect;
  eng::Ref<ItemEffectEntanglingRoots> entanglingRootsEffect;
  eng::Ref<ItemEffectRainbowBeam> rainbowBeamEffect;
};

// Tufton, the sheep: mixes its colour from the player's commands, fires the beam and takes
// the bites. Its controls, its score, its show and its inventory are parts of their own.
class Player : public Entity, public PlayerSettings {
 public:
  Player() : controls_(*this), scores_(*this), show_(*this), inventory_(*this) {}

  static void Describe(eng::FieldTable& f);
  void Update() override;
  void OnDestroy() override;

  ColorControls& controls() { return controls_; }
  const ColorControls& controls() const { return controls_; }
  ScoreKeeper& scores() { return scores_; }
  const ScoreKeeper& scores() const { return scores_; }
  SheepShow& show() { return show_; }
  const SheepShow& show() const { return show_; }
  Inventory& inventory() { return inventory_; }
  const Inventory& inventory() const { return inventory_; }

  // --- colour and beam ---
  eng::Color SliderColor() const { return sliderTint_; }
  // The true colour at the moment the last beam was scored: the sheep shows it while the
  // beam lasts and the cleared sliders give black.
  eng::Color beamHoldColor() const { return beamHoldColor_; }
  // The beam was firing at the end of the previous frame.
  bool wasBeamActive() const { return wasBeamActive_; }
  // The fade to black after a beam is running.
  bool returnToBlack() const { return returnToBlack_; }
  // The sheep's hit points, found at creation.
  Health* health() const { return health_.get(); }
  void ResetColorSliders();
  void Reset(bool resetScore = true);
  // Fires now, or keeps the press for when the beam (or the game) is free again.
  void FireBeam();
  bool firePending() const { return firePending_; }
  void InvokeOnColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                            eng::Color newTrueColor) override;
  // A beam's end: the wolves it killed (none for a miss) are scored, the sheep holds the
  // colour it fired in and the mix clears.
  void RecordBeam(const std::vector<Enemy*>& killedEnemiesList, bool doStreakAdjustment, bool hitSomething);
  // A wolf killed by the beam, one of `totalPeerPerfects` together: scored for the round
  // and the mode, and a relief when it was close.
  void RecordKill(Enemy* enemy, int totalPeerPerfects);
  // Adds points priced for the mode being played.
  void SetScoreDirectly(int scoreDelta);

  // The colour-change swell: the sheep stretches up and back once while its colour wipe
  // runs, `fraction` being how far the wipe has got (0..1); a negative one ends the swell.
  void ApplyColorChangeSwell(float fraction);
  eng::Vec3 startingScale() const { return startingScale_; }
  eng::Vec3 maxScale() const { return maxScale_; }

  // --- damage ---
  void TakeDamage(Enemy* attacker);
  // A shield takes the next bite instead of the sheep.
  bool IsShielded() const { return isShielded_; }
  void SetShielded(bool shielded) { isShielded_ = shielded; }
  // The effects' objects wake once, so each can record its rest state and hide.
  void WakeItemEffects();
  // A running shield drops its sparkles (they would hang over new scenery).
  void ClearShieldSparkles();
  // The objects of the five item effects the sheep links to (null where one is not linked).
  std::array<const eng::GameObject*, 5> ItemEffectObjects() const;

  // Plays a combatant sound from the bank at a random pitch between 0.8 and 1.2.
  void PlaySound(const std::string& clipName, float volume = 1);
  // The same for a sound of feedback that came after the rules' draws were fixed (a miss, a
  // lost layer): its pitch comes from a generator of its own, so the rules draw as before.
  void PlayFeedbackSound(const std::string& clipName, float volume);
  std::string missSound = "miss";  // sound bank names: a beam that met wolves and hit none,
  std::string layerOffSound = "layeroff";  // a wolf's colour layer shot off
  std::string gameOverSound = "gameover";  // over the death tune as the end of the run shows

 protected:
  void OnCreation() override;

 private:
  void UpdateInput();
  void ApplyCommands(bool& fire);
  void OnColorChange(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                     eng::Color newTrueColor);
  eng::Sequence UpdateColorChangeEffect();
  eng::Sequence ReturnToBlack_Coroutine(eng::Color startColor);
  eng::SequenceName<> updateColorChangeEffectSequence_ =
      DeclareSequence<&Player::UpdateColorChangeEffect>("UpdateColorChangeEffect");
  eng::SequenceName<eng::Color> returnToBlackSequence_ =
      DeclareSequence<&Player::ReturnToBlack_Coroutine>("ReturnToBlack_Coroutine");
  eng::Sequence PostScoreTexts();

  ColorControls controls_;
  ScoreKeeper scores_;
  SheepShow show_;
  Inventory inventory_;

  // --- colour and beam ---
  eng::Color beamHoldColor_{0, 0, 0, 0};
  eng::Color sliderTint_{0, 0, 0, 0};
  // The mix the commands set (off, half or full each); the sliders show the hands' choice.
  float levels_[3] = {0, 0, 0};
  bool wasBeamActive_ = false;
  bool returnToBlack_ = false;
  bool firePending_ = false;  // a fire press kept until the beam is free
  eng::Ref<Health> health_;

  // --- damage ---
  bool isShielded_ = false;
  eng::Vec3 startingScale_{1, 1, 1}, maxScale_{1, 1, 1};
  eng::Rng feedbackPitch_{0x5eed};
  int missToken_ = 0, layerToken_ = 0;
};

}  // namespace game
