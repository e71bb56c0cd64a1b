#include "game/spawning/Wave.h"

#include <nlohmann/json.hpp>

#include "game/frame/DataReader.h"

namespace game {

const WaveData& Wave::GetData() const {
  if (type == WaveType::Randomized) return randomizedData;
  return fixedData;
}

bool Wave::FromJson(const nlohmann::json& j, const std::string& path, DataReader& r, Wave& out) {
  if (!r.ExpectObject(j, path, {"type", "baseSpeed", "fixedData", "randomizedData"})) return false;
  std::string type;
  if (!r.String(j, path, "type", type, true)) return false;
  if (type == "Fixed")
    out.type = WaveType::Fixed;
  else if (type == "Randomized")
    out.type = WaveType::Randomized;
  else
    return r.Fail(DataReader::Join(path, "type"), "\"Fixed\" or \"Randomized\" (got \"" + type + "\")");
  if (!r.Float(j, path, "baseSpeed", out.baseSpeed, {0, 2000}, true)) return false;
  if (out.baseSpeed <= 0) return r.Fail(DataReader::Join(path, "baseSpeed"), "a speed above 0");

  // Only the record in use has to be authored; the other keeps its defaults. An unused
  // record that is authored anyway is still checked, so it cannot hide a broken table.
  const char* needed = out.type == WaveType::Fixed ? "fixedData" : "randomizedData";
  if (!j.contains(needed)) return r.Fail(DataReader::Join(path, needed), "the data of a " + type + " wave");
  if (auto it = j.find("fixedData"); it != j.end())
    if (!FixedWaveData::FromJson(*it, DataReader::Join(path, "fixedData"), r, out.fixedData)) return false;
  if (auto it = j.find("randomizedData"); it != j.end())
    if (!RandomizedWaveData::FromJson(*it, DataReader::Join(path, "randomizedData"), r, out.randomizedData))
      return false;
  return true;
}

}  // namespace game
