#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Random.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "game/combat/Entity.h"
#include "game/combat/ObfuInt.h"
#include "game/items/ItemType.h"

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
struct PlayerSettings {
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

  // --- scoring ---
  eng::Ref<eng::GameObject> scoreTextTemplate;
  float scoreTextPostRate = 0.15f;
  int perfectKillPts = 10;
  int perfectBeamsPerStreakIncrement = 1;
  int streakMultiplierCap = 10;
  float perRoundBonusFactor = 0.2f;
  int roundMultiplierCap = 5;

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

// Tufton, the sheep: mixes its colour from the player's input, fires the beam, keeps the
// run's score, and plays its moods, its death and its win.
class Player : public Entity, public PlayerSettings {
 public:
  // The score of one run; a new run starts a new one.
  struct ScoreState {
    int bestStreakCount = 0;
    int streakMultiplier = 1;
    int streakCount = 0;
    int totalKills = 0;
    int totalPerfectKills = 0;
    bool perfectRound = true;
    int beamsFired = 0;
    ObfuInt score{0};
    int furthestRound = 0;
  };
  // A floating point text waiting for its turn on screen.
  struct ScoreTextData {
    std::string text;
    eng::Color color;
    float duration = 0.25f;
    std::optional<eng::Vec3> position;
  };
  using InventoryMap = std::map<ItemType, std::vector<eng::Ref<ItemBase>>>;

  static void Describe(eng::FieldTable& f);
  void Update() override;
  void OnDestroy() override;

  // --- colour control ---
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
  // One pointer cannot hold a colour and a level together: a mouse click on a colour
  // button holds it (shown held) until a level is clicked, it is clicked again, or the
  // mix is cleared. Touch keeps holding both.
  bool MouseHolds(int component) const { return component >= 0 && component < 3 && mouseHold_[component]; }
  bool AnyMouseHold() const { return mouseHold_[0] || mouseHold_[1] || mouseHold_[2]; }
  void ReleaseMouseHolds();
  void UpdateMouseHolds(UIDoubleImageButton* const components[3], UIDoubleImageButton* const levels[2]);
  void Reset(bool resetScore = true);
  // Fires now, or keeps the press for when the beam (or the game) is free again.
  void FireBeam();
  bool firePending() const { return firePending_; }
  void InvokeOnColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                            eng::Color newTrueColor) override;

  // --- scoring ---
  const ScoreState& scoreState() const { return scoreState_; }
  int Score() const { return scoreState_.score.Value(); }
  int Kills() const { return scoreState_.totalKills; }
  int BestStreak() const { return scoreState_.bestStreakCount; }
  int FurthestRound() const { return scoreState_.furthestRound; }
  bool PerfectRoundSoFar() const { return scoreState_.perfectRound; }
  float SkillFactor() const { return 0; }
  void RecordKill(Enemy* enemy, int totalPeerPerfects);
  void RecordBeam(const std::vector<Enemy*>& killedEnemiesList, bool doStreakAdjustment, bool hitSomething);
  void RecordCompletedRound(int roundComplete);
  void RefreshMultiplier();
  void SetScoreDirectly(int scoreDelta);
  // Adds points exactly as shown to the player (a bonus already priced for the mode).
  void AddShownPoints(int points);
  void CreateInfoText(const std::string& text, eng::Color color) { CreateInfoText(std::nullopt, text, color, 0.25f); }
  void CreateInfoText(std::optional<eng::Vec3> position, const std::string& text, eng::Color color, float duration);
  // The texts still waiting for their turn on screen, oldest first.
  const std::deque<ScoreTextData>& scoresToDisplay() const { return scoresToDisplay_; }
  // Forgets the texts still waiting: for a caller that scores thousands of kills with no
  // frame between to post them.
  void DropWaitingInfoTexts() { scoresToDisplay_.clear(); }

  // The points of one kill before the difficulty: n wolves killed together, a wolf spawned
  // with `layers` extra colours, in the round shown as `displayedRound`.
  int KillPoints(int n, int layers, int displayedRound) const;
  // modifier x points in single precision, to the nearest integer, halves to even.
  static int RoundScoreAddition(float modifier, int points);

  // The colour-change swell: the sheep stretches up and back once while its colour wipe
  // runs, `fraction` being how far the wipe has got (0..1); a negative one ends the swell.
  void ApplyColorChangeSwell(float fraction);
  eng::Vec3 startingScale() const { return startingScale_; }
  eng::Vec3 maxScale() const { return maxScale_; }

  // --- damage, death and victory ---
  float enemyDangerDistance() const;
  void TakeDamage(Enemy* attacker);
  // A shield takes the next bite instead of the sheep.
  bool IsShielded() const { return isShielded_; }
  void SetShielded(bool shielded) { isShielded_ = shielded; }
  // The sheep's fade-in is running.
  bool IsFadingIn() const { return isFadingIn_; }
  void DoWinAnimation();
  void DoExplosion();
  void FadeIn();

  // --- items ---
  ItemBase* activeItem() const { return activeItem_.get(); }
  void SetActiveItem(ItemBase* item);
  void AddItemToInventory(ItemBase* item);
  void RemoveItemFromInventory(ItemType type);
  void ClearInventory();
  ItemBase* GetFirstItemOfType(ItemType type) const;
  int GetItemCount(ItemType type) const;
  bool HasAnyItem() const;
  bool IsActiveItemOfType(ItemType type) const;
  // What a tap on an item and on the HUD's item slot do, for keys and pads: gather the
  // newest item lying on the field (or still flying), and use the held item if it can be.
  void PickUpLyingItem();
  void UseHeldItem();
  // The effects' objects wake once, so each can record its rest state and hide.
  void WakeItemEffects();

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
  void UpdateMood();
  void UpdateInput();
  void ApplyCommands(bool& fire);
  void ReadLiveInput();
  void PickUpItemAt(uint32_t index);
  bool FireKeyAllowed() const;
  void PickUpTappedItem();
  void RefreshHUDItems(bool force);
  void SetSlider(eng::UISlider* slider, float value);
  static float SteppedValue(const eng::UISlider* slider);
  bool IsPlaying(const char* clip) const;
  void PlayClip(const char* clip);
  void OnColorChange(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                     eng::Color newTrueColor);
  void OnAnimationStopped(const std::string& clip);
  eng::Sequence UpdateColorChangeEffect();
  eng::Sequence ReturnToBlack_Coroutine(eng::Color startColor);
  eng::SequenceName<> updateColorChangeEffectSequence_ =
      DeclareSequence<&Player::UpdateColorChangeEffect>("UpdateColorChangeEffect");
  eng::SequenceName<eng::Color> returnToBlackSequence_ =
      DeclareSequence<&Player::ReturnToBlack_Coroutine>("ReturnToBlack_Coroutine");
  eng::Sequence PostScoreTexts();
  eng::Sequence ReliefPuff();
  eng::Sequence FadeInSequence();
  eng::Sequence Explosion();
  eng::Sequence Ring(eng::SpriteRenderer* ring);
  std::vector<eng::SpriteRenderer*> ExplosionSprites() const;

  // --- colour control ---
  eng::Color beamHoldColor_{0, 0, 0, 0};
  eng::Color sliderTint_{0, 0, 0, 0};
  // The mix the commands set (off, half or full each); the sliders show the hands' choice.
  float levels_[3] = {0, 0, 0};
  uint32_t issuedLevels_ = 0;  // the mix last asked for (or cleared to by the rules)
  float activeValue_ = 0;  // level chosen with the level buttons this frame; -1 none
  bool wasBeamActive_ = false;
  bool returnToBlack_ = false;
  bool waitingForNoTouches_ = true;  // a finger still down from the screen before
  bool firePending_ = false;         // a fire press kept until the beam is free
  bool mouseHold_[3] = {false, false, false};
  eng::Ref<Health> health_;

  // --- scoring ---
  ScoreState scoreState_;
  std::deque<ScoreTextData> scoresToDisplay_;

  // --- damage, death and victory ---
  bool pendingRelievedState_ = false;
  bool persistInWinState_ = false;
  bool isShielded_ = false;
  bool isFadingIn_ = false;
  eng::Vec3 startingScale_{1, 1, 1}, maxScale_{1, 1, 1};
  eng::Ref<Enemy> killer_;
  std::string lastPlayedClip_;
  eng::Rng feedbackPitch_{0x5eed};
  int missToken_ = 0, layerToken_ = 0;

  // --- items ---
  InventoryMap itemTypeToInventoryMap_;
  eng::Ref<ItemBase> activeItem_;
};

}  // namespace game
