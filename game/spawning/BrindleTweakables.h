#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Curve.h"
#include "game/combat/WolfTuning.h"
#include "game/frame/Tweakables.h"
#include "game/spawning/LoopedEncounterDifficulty.h"
#include "game/frame/PlayMode.h"

namespace game {

class DataReader;
class Encounter;
class EncounterLibrary;

// The game's tuning asset (data/tweakables.json, the resource "Tweakables"). Read-only once
// loaded; the only state that changes is the lazily built encounter lookup. The wolves'
// own part (Easy mode's slowdown) is the WolfTuning it carries.
class BrindleTweakables : public Tweakables, public WolfTuning {
 public:
  static constexpr const char* cFileName = "tweakables.json";

  float postLoopSpeedIncreasePerRoundEasy = 0;
  float postLoopSpeedIncreasePerRoundChallenge = 0;
  float postLoopSpeedIncreasePerRoundInsanity = 0;
  eng::Curve pointsPerRoundCurve;  // over 0..1
  int maxPointsPerRound = 0;
  float easyModePromptDistancePct = 0;
  int loopEndRoundChallenge = 0;
  int loopEndRoundEasy = 0;
  int loopEndRoundInsanity = 0;
  eng::Curve itemChanceMultiplierChallenge;  // over normalised playtime 0..1
  eng::Curve itemChanceMultiplierInsanity;
  float itemChanceMultiplierFlatEasy = 1;
  LoopedEncounterDifficulty defaultDifficultyChallenge;
  LoopedEncounterDifficulty defaultDifficultyInsanity;
  LoopedEncounterDifficulty defaultDifficultyEasy;
  std::vector<LoopedEncounterDifficulty> encounterDifficulties;

  BrindleTweakables() = default;
  // The lookup map points into this object, so copies would dangle.
  BrindleTweakables(const BrindleTweakables&) = delete;
  BrindleTweakables& operator=(const BrindleTweakables&) = delete;

  // The record of `e`, or the default of `mode` (Challenge's without a mode). The first record
  // naming an encounter wins; the lookup is built on the first call and never again.
  const LoopedEncounterDifficulty& GetDifficultyForEncounter(const Encounter* e, PlayMode mode) const;
  float GetItemChanceMultiplier(float normT, PlayMode mode) const;
  float GetPostLoopSpeedIncreasePerRound(PlayMode mode) const;

  // Loads `dataDir`/tweakables.json; encounter names resolve through `encounters`, which must
  // outlive the result. Null with `error` set ("<file>: <json path>: expected ...") on a fault.
  static std::unique_ptr<BrindleTweakables> Load(const std::string& dataDir, const EncounterLibrary& encounters,
                                                 std::string& error);
  static std::unique_ptr<BrindleTweakables> LoadFile(const std::string& file, const EncounterLibrary& encounters,
                                                     std::string& error);

  // The tuning of the scene being run when it is this kind, else null.
  static BrindleTweakables* Instance();

 private:
  bool FromJson(const nlohmann::json& j, DataReader& reader, const EncounterLibrary& encounters);

  mutable std::unordered_map<const Encounter*, const LoopedEncounterDifficulty*> mEncounterToDifficultyMap;
  mutable bool mMapBuilt = false;
};

}  // namespace game
