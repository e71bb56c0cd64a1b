#include "game/spawning/LoopedEncounterDifficulty.h"

#include <nlohmann/json.hpp>

#include "game/frame/DataReader.h"
#include "game/spawning/EncounterLibrary.h"

namespace game {

bool LoopedEncounterDifficulty::FromJson(const nlohmann::json& j, const std::string& path, DataReader& r,
                                         const EncounterLibrary* encounters, LoopedEncounterDifficulty& out) {
  // The "encounter" key is listed only when there is a library to look it up in.
  const bool ok = encounters ? r.ExpectObject(j, path, {"encounter", "speedFactorMax", "spawnFactorMax",
                                                        "playtimeSpeedIncrease", "playtimeSpawnIncrease"})
                             : r.ExpectObject(j, path, {"speedFactorMax", "spawnFactorMax", "playtimeSpeedIncrease",
                                                        "playtimeSpawnIncrease"});
  if (!ok) return false;
  if (encounters) {
    std::string name;
    if (!r.String(j, path, "encounter", name, true)) return false;
    // Only a pointer is stored, so the encounter has to outlive this record.
    out.encounter = encounters->Find(name);
    if (!out.encounter)
      return r.Fail(DataReader::Join(path, "encounter"), "the name of an encounter (no \"" + name + "\")");
  }
  return r.Float(j, path, "speedFactorMax", out.speedFactorMax, {0, 100}, true) &&
         r.Float(j, path, "spawnFactorMax", out.spawnFactorMax, {0, 100}, true) &&
         r.Curve(j, path, "playtimeSpeedIncrease", out.playtimeSpeedIncrease, {0, 100}, true) &&
         r.Curve(j, path, "playtimeSpawnIncrease", out.playtimeSpawnIncrease, {0, 100}, true);
}

}  // namespace game
