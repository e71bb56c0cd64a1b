#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/spawning/Wave.h"

namespace game {

class DataReader;

// One round of play: an ordered list of waves.
class Encounter {
 public:
  using Wave = game::Wave;

  std::string name;  // the file it came from, without ".json"; used in logs and lists
  std::vector<Wave> waves;

  // Every palette index any wave uses, each once, in order of first appearance.
  std::vector<int> GetColorList() const;
  int GetEnemyCount() const;

  static bool FromJson(const nlohmann::json& j, DataReader& reader, Encounter& out);
  // Reads one encounter file; the name is the file's stem.
  static bool LoadFile(const std::string& file, int paletteSize, Encounter& out, std::string& error);
};

}  // namespace game
