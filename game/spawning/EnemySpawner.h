#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/combat/Enemy.h"
#include "game/frame/ShuffleBag.h"
#include "game/items/ItemType.h"
#include "game/spawning/EncounterSet.h"
#include "game/spawning/PlayMode.h"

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
// standing practice wolves. Owns the lists of spawned and living wolves.
class EnemySpawner : public eng::Behaviour, public EnemySpawnerSettings {
 public:
  static constexpr float maxOffsetY = 35;

  // Where the run stands: the round being played, as shown, and whether the loop list is
  // playing. Other screens read them; tests place a run in a round through them.
  const Encounter* currentEncounter = nullptr;
  bool isInLoop = false;
  int displayedRoundNumber = 1;

  // The rounds of each mode: filled from the encounter library at creation; a test gives a
  // spawner rounds of its own here.
  std::vector<const Encounter*> challengeRampEncounters, challengeLoopEncounters;
  std::vector<const Encounter*> insanityRampEncounters, insanityLoopEncounters;
  std::vector<const Encounter*> easyRampEncounters, easyLoopEncounters;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  // --- run control ---
  void SetEncounterLoops(EncounterSet set);
  void StartUp();
  void ShutDown();
  void KillAllEnemies();
  void AbortSequences();
  void ChangeTimeScaleForEnemies(float t);
  void ApplyItemSpeedAndSpawnFactor(float f);

  // --- beams and kills ---
  void DamageAll(Beam* beam);
  void KillEnemy(Enemy* e, int killedEnemiesCount, Enemy::eDeathType byDeathType);
  void KillEnemies(const std::vector<Enemy*>& enemies, Enemy::eDeathType deathType);
  // The death waits of a multi-kill of n wolves, nearest first: the ripple spreads further
  // the more wolves die, up to five.
  static float DeathWaitFor(int index, int n, float maxDeathWait);

  // --- item drops ---
  ItemBase* SpawnItem(Enemy* deadEnemy) { return SpawnItem(ItemType::None, deadEnemy); }
  // Drops an item of the kind (from the bag for None) where the wolf died, or at the
  // spawner without one.
  ItemBase* SpawnItem(ItemType type, Enemy* deadEnemy);
  // Removes dropped items that were never gathered or are used up.
  void CleanUpItems();
  // The number of kills the next drop needs now (the drop check's threshold).
  int KillsNeededForItem() const;
  eng::GameObject* ItemTemplateFor(ItemType type) const;
  // A fresh bag for a new run: Easy has its own contents.
  void RefillItemBag();
  void ResetItemCounters();

  // --- queries ---
  const std::vector<eng::Ref<Enemy>>& living() const { return livingEnemies_; }
  // Every wolf of the run still in the scene, living or dying.
  const std::vector<eng::Ref<Enemy>>& spawnedEnemies() const { return spawnedEnemies_; }
  // Every dropped item not yet cleaned up.
  const std::vector<eng::Ref<ItemBase>>& allItems() const { return allItems_; }
  const Wave* currentWave() const { return currentWave_; }
  float timeScale() const { return timeScale_; }
  float itemSpeedAndSpawnFactor() const { return itemSpeedAndSpawnFactor_; }
  int killsThisEncounter() const { return killsThisEncounter_; }
  // The loop list has played through at least once; the rounds played since.
  bool completedLoop() const { return completedLoop_; }
  int roundsPastEndOfLoop() const { return roundsPastEndOfLoop_; }
  // The palette colours the run has taught or met so far.
  const std::vector<int>& learnedColorIndices() const { return learnedColorIndices_; }
  // The kills since the last drop that happened with no item in use.
  int nonItemKillsSinceLastItem() const { return nonItemKillsSinceLastItem_; }
  bool IsLooping() const { return isInLoop; }
  int LoopingRoundNumber() const { return loopingRoundNumber_; }
  int RoundNumber() const { return displayedRoundNumber; }
  int ActiveDummiesCount() const { return static_cast<int>(dummyEnemies_.size()); }
  int ActiveEnemyCount() const { return static_cast<int>(spawnedEnemies_.size()); }
  int roundCount() const;
  int roundsInRamp() const;
  Enemy* GetClosestEnemy() const;
  bool IsAnyEnemyCloserThan(float d) const;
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
  std::vector<eng::Ref<Enemy>> livingEnemies_;
  const Wave* currentWave_ = nullptr;
  bool completedLoop_ = false;
  int roundNumber_ = 0;
  int roundsPastEndOfLoop_ = 0;
  std::vector<int> learnedColorIndices_;
  float timeScale_ = 1;
  int loopingRoundNumber_ = 0;
  int killsThisEncounter_ = 0;
  int spawnedEnemyCount_ = 0;
  int nonItemKillsSinceLastItem_ = 0;
  float deltaTimeToNextSpawn_ = 0;
  float itemSpeedAndSpawnFactor_ = 1;
  const BrindleTweakables* tweaks_ = nullptr;

  // --- item drops ---
  ShuffleBag<ItemType> itemShuffleBag_;
  eng::Ref<eng::GameObject> itemsRoot_;
  std::vector<eng::Ref<ItemBase>> allItems_;
  bool canSpawnItemThisFrame_ = true;
  int killsToTriggerItemSpawn_ = 0;

  eng::Sequence EncounterSequence();
  eng::Sequence WaveSequence(const Encounter* e, bool allowQuickSpawn);
  eng::Sequence FixedWave(const Wave& wave, bool allowQuickSpawn);
  eng::Sequence RandomizedWave(const Wave& wave, bool allowQuickSpawn);
  void ColorFixedEnemy(Enemy* enemy, const FixedEnemy& data);
  const std::vector<const Encounter*>* LoopListForActiveMode() const;
  Player* player() const;
  void CheckItemDrop(Enemy* e, int killedEnemiesCount);
  // A kill of the wolf standing at `hint` in the living list (checked; searched when it
  // is not there). Inside a batch the wolf leaves a hole that the batch's end closes.
  void KillLiving(Enemy* e, size_t hint, int killedEnemiesCount, Enemy::eDeathType byDeathType);
  class KillBatch;
  eng::SequenceHandle waveSequence;
  // Many wolves killed together leave the living list once, in order, instead of one erase
  // from the middle each: the list's order decides later choices, so it is kept.
  int killBatchDepth_ = 0;
  std::vector<size_t> killedSlots_;
};

}  // namespace game
