#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Curve.h"

namespace game {

class DataReader;
class Encounter;
class EncounterLibrary;

// How much harder an encounter gets as looping play goes on.
class LoopedEncounterDifficulty {
 public:
  const Encounter* encounter = nullptr;  // null in the per-mode default records
  float speedFactorMax = 0;              // extra wolf speed (fraction) at the end of the playtime ramp
  float spawnFactorMax = 0;              // extra spawn rate (fraction) at the end of the playtime ramp
  eng::Curve playtimeSpeedIncrease;      // over normalised playtime 0..1
  eng::Curve playtimeSpawnIncrease;

  // `encounters` resolves the "encounter" name; pass null where no encounter may be named.
  static bool FromJson(const nlohmann::json& j, const std::string& path, DataReader& reader,
                       const EncounterLibrary* encounters, LoopedEncounterDifficulty& out);
};

}  // namespace game
