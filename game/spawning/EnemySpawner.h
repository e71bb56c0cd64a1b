#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/combat/Enemy.h"
#include "game/combat/Wolves.h"
#include "game/combat/ItemType.h"
#include "game/spawning/EncounterSet.h"
#include "game/spawning/ItemDropper.h"
#include "game/spawning/LivingWolves.h"
#include "game/spawning/WavePlayer.h"
#include "game/frame/PlayMode.h"

namespace game {

class Beam;
class Dummy;
class Encounter;
class FixedEnemy;
class ItemBase;
class EncounterLibrary;
class Player;
class Wave;
class BrindleTweakables;

// What the spawner's data authors, and only that: the wolves' templates, the loop's
// growth, the colours taught, the item drops. `EnemySpawner::Describe` lists exactly these;
// what a run keeps is the spawner's own.
struct EnemySpawnerSettings {
  int debugStartRoundNumber = 0;
  eng::Ref<eng::GameObject> wolfTemplate, dummyTemplate;
  float maxDeathWait = 0.2f;
  float maxSkillSpawnPct = 0.7f, maxSkillSpeedPct = 0.4f;
  int loopMaxExtraSuperWolves = 4, loopMaxExtraJumpingWolves = 6;
  int loopExtraSuperWolvesPerLoop = 1, loopExtraJumpingWolvesPerLoop = 1;
  std::vector<int> dummyWolfColorIndices;
  std::vector<int> dontTeachWolfColorIndices;
  // The tutorial's later groups of three practice wolves (dark levels, then two-colour
  // mixes), and one practice wolf in layers, top first. Not counted as learned colours:
  // the rounds still introduce them.
  std::vector<int> dummyLessonColorIndices;
  std::vector<int> dummyLayeredColorIndices;

  // --- item drops ---
  eng::Ref<eng::GameObject> itemMagicWand, itemShield, itemPocketwatch, itemEntangling, itemGustOfWind,
      itemRainbowBeam, itemLightning, itemFairy;
  float itemLandXMin = 200, itemLandXMax = 600;
  float itemLandY = -151;
  float itemApexY = 200;
  int minKillToSpawnItem = 10, maxKillToSpawnItem = 20;
  eng::Curve levelProgressToItemSpawnScale = eng::Curve::WithZeroTangents({{0, 1}, {1, 1}});
  std::vector<ItemType> itemsInShuffleBag, itemsInShuffleBagEasy;
};

// Runs a play-through: the chosen difficulty's ramp of encounters, one per round, then the
// mode's loop list for ever, each pass a little harder. New colours are taught first with
// standing practice wolves. It conducts the parts that do the work: the wave player spawns
// a round's wolves, the beam resolver says what a beam does to them, the item dropper
// drops items; it owns the lists of spawned and living wolves and the difficulty factors.
class EnemySpawner : public eng::Behaviour, public EnemySpawnerSettings, public Wolves {
 public:
  static constexpr float maxOffsetY = 35;

  // The encounter of the round being played.
  const Encounter* currentEncounter = nullptr;

  // The rounds of each mode: filled from the encounter library at creation; a test gives a
  // spawner rounds of its own here.
  std::vector<const Encounter*> challengeRampEncounters, challengeLoopEncounters;
  std::vector<const Encounter*> insanityRampEncounters, insanityLoopEncounters;
  std::vector<const Encounter*> easyRampEncounters, easyLoopEncounters;

  EnemySpawner() : waves_(*this), items_(*this) {}
  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  // --- run control ---
  void SetEncounterLoops(EncounterSet set);
  void StartUp();
  void ShutDown();
  void KillAllEnemies();
  void AbortSequences() override;
  void ChangeTimeScaleForEnemies(float t);
  void ApplyItemSpeedAndSpawnFactor(float f);

  // --- beams and kills ---
  void DamageAll(Beam* beam) override;
  void KillEnemy(Enemy* e, int killedEnemiesCount, Enemy::eDeathType byDeathType);
  void KillEnemies(const std::vector<Enemy*>& enemies, Enemy::eDeathType deathType) override;

  // --- item drops ---
  ItemDropper& items() { return items_; }
  const ItemDropper& items() const { return items_; }
  const std::vector<eng::Ref<ItemBase>>& DroppedItems() const override { return items_.allItems(); }

  // --- queries ---
  const std::vector<eng::Ref<Enemy>>& living() const override { return livingEnemies_.list(); }
  // Every wolf of the run still in the scene, living or dying.
  const std::vector<eng::Ref<Enemy>>& spawnedEnemies() const { return spawnedEnemies_; }
  const Wave* currentWave() const { return waves_.currentWave(); }
  float timeScale() const override { return timeScale_; }
  float itemSpeedAndSpawnFactor() const { return itemSpeedAndSpawnFactor_; }
  int killsThisEncounter() const { return killsThisEncounter_; }
  // The loop list has played through at least once; the rounds played since.
  bool completedLoop() const { return completedLoop_; }
  int roundsPastEndOfLoop() const { return roundsPastEndOfLoop_; }
  // The palette colours the run has taught or met so far.
  const std::vector<int>& learnedColorIndices() const { return learnedColorIndices_; }
  // Where the run stands: whether the loop list is playing, and the round as shown.
  bool IsLooping() const { return isInLoop; }
  int LoopingRoundNumber() const { return loopingRoundNumber_; }
  int RoundNumber() const override { return displayedRoundNumber; }
  // Places the run in a round, as the screens that read it will see it.
  void PlaceInRound(int displayedRound, bool inLoop) {
    displayedRoundNumber = displayedRound;
    isInLoop = inLoop;
  }
  const BrindleTweakables* tweaks() const { return tweaks_; }
  int ActiveDummiesCount() const override { return static_cast<int>(dummyEnemies_.size()); }
  int ActiveEnemyCount() const { return static_cast<int>(spawnedEnemies_.size()); }
  int roundCount() const;
  int roundsInRamp() const;
  Enemy* GetClosestEnemy() const override;
  bool IsAnyEnemyCloserThan(float d) const override;
  float GetPlayTimeNormT() const;
  float GetPlayTimeSpeedFactor() const;
  float GetPlayTimeSpawnFactor() const;
  float GetPlayerSkillSpawnFactor() const;
  float GetPlayerSkillSpeedFactor() const;
  // The difficulty being played, from the active game states (Challenge, Insanity, Easy).
  static PlayMode ActivePlayMode();

  // --- placement and creation ---
  static eng::Vec3 GetNudgeFactor(float offsetY);
  static eng::Vec3 GetNudgeFactor();
  Enemy* CreateEnemy();
  Enemy* CreateEnemy(eng::GameObject* templ, eng::Vec3 position);
  Dummy* SpawnDummyWolf(float pctOffset, eng::Color trueColor);
  eng::Sequence SpawnDummyWolfEnumerator(int groupSize);

 private:
  // --- the run ---
  std::vector<const Encounter*> selectedEncounters_;
  std::vector<eng::Ref<Dummy>> dummyEnemies_;
  std::vector<eng::Ref<Enemy>> spawnedEnemies_;
  LivingWolves livingEnemies_;
  WavePlayer waves_;
  ItemDropper items_;
  bool isInLoop = false;
  int displayedRoundNumber = 1;
  bool completedLoop_ = false;
  int roundNumber_ = 0;
  int roundsPastEndOfLoop_ = 0;
  std::vector<int> learnedColorIndices_;
  float timeScale_ = 1;
  int loopingRoundNumber_ = 0;
  int killsThisEncounter_ = 0;
  float itemSpeedAndSpawnFactor_ = 1;
  const BrindleTweakables* tweaks_ = nullptr;

  eng::Sequence EncounterSequence();
  const std::vector<const Encounter*>* LoopListForActiveMode() const;
  Player* player() const;
  // A kill of the wolf standing at `hint` in the living list (checked; searched when it
  // is not there). Inside a batch the wolf leaves a hole that the batch's end closes.
  void KillLiving(Enemy* e, size_t hint, int killedEnemiesCount, Enemy::eDeathType byDeathType);
  eng::SequenceHandle waveSequence;
  friend class WavePlayer;
};

}  // namespace game
