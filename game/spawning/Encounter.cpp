#include "game/spawning/Encounter.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/frame/DataReader.h"

namespace game {

// Keeps the order of first appearance: waves with 2, 5 and 5, 1 give 2, 5, 1.
std::vector<int> Encounter::GetColorList() const {
  std::vector<int> colors;
  for (const Wave& w : waves)
    for (int c : w.GetColorList())
      if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
  return colors;
}

int Encounter::GetEnemyCount() const {
  int n = 0;
  for (const Wave& w : waves) n += w.GetData().GetEnemyCount();
  return n;
}

bool Encounter::FromJson(const nlohmann::json& j, DataReader& r, Encounter& out) {
  if (!r.ExpectObject(j, "", {"waves"})) return false;
  auto it = j.find("waves");
  if (it == j.end()) return r.Fail("/waves", "a list of waves");
  if (!r.ExpectArray(*it, "/waves")) return false;
  if (it->empty()) return r.Fail("/waves", "at least one wave");
  // Replaces any earlier waves, so a later fault leaves `out` partly filled.
  out.waves.assign(it->size(), Wave{});
  for (size_t i = 0; i < it->size(); ++i)
    if (!Wave::FromJson((*it)[i], DataReader::Join("/waves", i), r, out.waves[i])) return false;
  return true;
}

bool Encounter::LoadFile(const std::string& file, int paletteSize, Encounter& out, std::string& error) {
  DataReader r(file, paletteSize);
  nlohmann::json j;
  if (!r.ParseFile(j) || !FromJson(j, r, out)) {
    error = r.error();
    return false;
  }
  // Named only after success, by the file name without its last extension.
  out.name = std::filesystem::path(file).stem().string();
  return true;
}

}  // namespace game
