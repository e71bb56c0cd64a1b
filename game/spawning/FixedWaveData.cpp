#include "game/spawning/FixedWaveData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/frame/DataReader.h"

namespace game {

int FixedWaveData::GetEnemyCount() const { return static_cast<int>(enemies.size()); }

std::vector<int> FixedWaveData::GetColorList() const {
  std::vector<int> colors;
  // The search through the colours gathered so far keeps first-appearance order: indices 3, 1, 3
  // give 3, 1.
  for (const FixedEnemy& e : enemies)
    if (std::find(colors.begin(), colors.end(), e.colorPairIndex) == colors.end()) colors.push_back(e.colorPairIndex);
  return colors;
}

bool FixedWaveData::FromJson(const nlohmann::json& j, const std::string& path, DataReader& r, FixedWaveData& out) {
  if (!r.ExpectObject(j, path, {"enemies"})) return false;
  const std::string here = DataReader::Join(path, "enemies");
  auto it = j.find("enemies");
  if (it == j.end()) return r.Fail(here, "a list of wolves");
  if (!r.ExpectArray(*it, here)) return false;
  if (it->empty()) return r.Fail(here, "at least one wolf");
  // Replacing the whole list with default wolves first means no entry starts from values of an
  // earlier load, and each wolf can then be parsed in place.
  out.enemies.assign(it->size(), FixedEnemy{});
  for (size_t i = 0; i < it->size(); ++i)
    if (!FixedEnemy::FromJson((*it)[i], DataReader::Join(here, i), r, out.enemies[i])) return false;
  return true;
}

}  // namespace game
