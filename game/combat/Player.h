#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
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

// Tufton, the sheep: mixes its colour from the player's input, fires the beam, keeps the
// run's score, and plays its moods, its death and its win.
class Player : public Entity {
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
  eng::Color beamHoldColor{0, 0, 0, 0};
  eng::Color sliderTint{0, 0, 0, 0};
  std::string colorChangeSource = "colorchange";  // sound bank names, here and below
  float activeValue = 0;
  bool wasBeamActive = false;
  bool returnToBlack = false;
  bool waitingForNoTouches = true;
  eng::Ref<Health> health;

  // --- scoring ---
  eng::Ref<eng::GameObject> scoreTextTemplate;
  float scoreTextPostRate = 0.15f;
  int perfectKillPts = 10;
  int perfectBeamsPerStreakIncrement = 1;
  int streakMultiplierCap = 10;
  float perRoundBonusFactor = 0.2f;
  ScoreState scoreState;
  std::deque<ScoreTextData> scoresToDisplay;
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
  bool pendingRelievedState = false;
  bool persistInWinState = false;
  bool IsShielded = false;
  bool IsFadingIn = false;
  eng::Vec3 startingScale{1, 1, 1}, maxScale{1, 1, 1};
  float maxScaleFactor = 1.5f;
  eng::Ref<Enemy> killer;

  // --- items ---
  using InventoryMap = std::map<ItemType, std::vector<eng::Ref<ItemBase>>>;
  InventoryMap itemTypeToInventoryMap;
  eng::Ref<ItemEffectShield> shieldEffect;
  eng::Ref<ItemEffectPocketwatch> pocketwatchEffect;
  eng::Ref<ItemEffectGustOfWind> gustOfWindEffect;
  eng::Ref<ItemEffectEntanglingRoots> entanglingRootsEffect;
  eng::Ref<ItemEffectRainbowBeam> rainbowBeamEffect;
  bool mouseHold_[3] = {false, false, false};

  static void Describe(eng::FieldTable& f);
  void Update() override;

  // --- colour control ---
  eng::Color SliderColor() const { return sliderTint; }
  void ResetColorSliders();
  // One pointer cannot hold a colour and a level together: a mouse click on a colour
  // button holds it (shown held) until a level is clicked, it is clicked again, or the
  // mix is cleared. Touch keeps holding both.
  bool MouseHolds(int component) const { return component >= 0 && component < 3 && mouseHold_[component]; }
  bool AnyMouseHold() const { return mouseHold_[0] || mouseHold_[1] || mouseHold_[2]; }
  void ReleaseMouseHolds();
  void UpdateMouseHolds(UIDoubleImageButton* const components[3], UIDoubleImageButton* const levels[2]);
  void Reset(bool resetScore = true);
  void FireBeam();
  void InvokeOnColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor, eng::Color previousTrueColor,
                            eng::Color newTrueColor) override;

  // --- scoring ---
  int Score() const { return scoreState.score.Value(); }
  int Kills() const { return scoreState.totalKills; }
  int BestStreak() const { return scoreState.bestStreakCount; }
  int FurthestRound() const { return scoreState.furthestRound; }
  bool PerfectRoundSoFar() const { return scoreState.perfectRound; }
  float SkillFactor() const { return 0; }
  void RecordKill(Enemy* enemy, int totalPeerPerfects);
  void RecordBeam(const std::vector<Enemy*>& killedEnemiesList, bool doStreakAdjustment, bool hitSomething);
  void RecordCompletedRound(int roundComplete);
  void RefreshMultiplier();
  void SetScoreDirectly(int scoreDelta);
  void CreateInfoText(const std::string& text, eng::Color color) { CreateInfoText(std::nullopt, text, color, 0.25f); }
  void CreateInfoText(std::optional<eng::Vec3> position, const std::string& text, eng::Color color, float duration);

  // The points of one kill before the difficulty: n wolves killed together, a wolf spawned
  // with `layers` extra colours, in the round shown as `displayedRound`.
  int KillPoints(int n, int layers, int displayedRound) const;
  // modifier x points in single precision, to the nearest integer, halves to even.
  static int RoundScoreAddition(float modifier, int points);

  // --- damage, death and victory ---
  float enemyDangerDistance() const;
  void TakeDamage(Enemy* attacker);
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
  // The effects' objects wake once, so each can record its rest state and hide.
  void WakeItemEffects();

  // Plays a combatant sound from the bank at a random pitch between 0.8 and 1.2.
  void PlaySound(const std::string& clipName);

 protected:
  void OnCreation() override;

 private:
  void UpdateMood();
  void UpdateInput();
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
  eng::Sequence PostScoreTexts();
  eng::Sequence ReliefPuff();
  eng::Sequence FadeInSequence();
  eng::Sequence Explosion();
  eng::Sequence Ring(eng::SpriteRenderer* ring);
  std::vector<eng::SpriteRenderer*> ExplosionSprites() const;

  std::string lastPlayedClip_;
  eng::Ref<ItemBase> activeItem_;
};

}  // namespace game
