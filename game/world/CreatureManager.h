#pragma once
#include <climits>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "game/frame/eGameStateType.h"

namespace game {

class Creature;

// Brings ambient animals into the scenery as a run goes on, after the authored rounds of
// each mode, and passes the run's moments (round ends, multi-kills, items) on to them.
class CreatureManager : public eng::Behaviour {
 public:
  enum class eCreatureSpawnType { OnRound = 0, RandomAfterRound = 1 };
  struct CreatureTrigger {
    eGameStateType gameState = eGameStateType::Insanity;
    eCreatureSpawnType spawnType = eCreatureSpawnType::RandomAfterRound;
    int round = -1;
  };
  struct CreaturePackage {
    std::string name = "Creature";
    std::string creatureTemplate;  // path of the creature's template
    std::vector<CreatureTrigger> triggers;
    bool spawned = false;  // run time
  };

  std::vector<CreaturePackage> creaturePackages;
  std::vector<eng::Ref<Creature>> spawnedCreatures;
  int furthestRoundTriggered = INT_MAX;
  bool isCheering = false;

  static inline const std::string cCreatureRootName = "CreatureRoot";

  static void Describe(eng::FieldTable& f);
  void Start() override;

  void NewCreatureOpportunity(int round);
  void StartCheering();
  void StopCheering();
  void Excited();
  void ItemDropped();
  void ItemUsed();
  void ScareAll();
  void ClearCreatures();

  static CreatureManager* Main();

 private:
  void Spawn(CreaturePackage& pkg);
  eng::GameObject* CreatureRoot();
  eng::Ref<eng::GameObject> creatureRootTransform;
};

}  // namespace game
