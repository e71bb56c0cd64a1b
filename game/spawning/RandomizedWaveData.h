#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/spawning/EnabledColor.h"
#include "game/spawning/WaveData.h"

namespace eng {
class Rng;
}

namespace game {

class DataReader;

// A wave of wolves drawn from a colour table, with some layered ("super") wolves and jumpers.
class RandomizedWaveData : public WaveData {
 public:
  float spawnFrequency = 0;  // seconds between two spawns
  int spawnCount = 0;
  float speedOffsetMin = 0, speedOffsetMax = 0;  // added to the wave's base speed per wolf
  int superWolfMin = 0, superWolfMax = 0;        // both inclusive
  int superWolfColorsMin = 1, superWolfColorsMax = 1;
  int jumpingWolvesMin = 0, jumpingWolvesMax = 0;
  bool increaseSuperColorCountOnLoop = false;
  std::vector<EnabledColor> colorTable;

  int GetEnemyCount() const override;
  // The idx of every enabled entry, in table order, duplicates kept.
  std::vector<int> GetColorList() const override;

  // Palette index of one enabled entry, uniformly; -1 when none is enabled (never authored:
  // loading refuses such a wave).
  int PickTrueColorIndex(eng::Rng& rng) const;
  // The input colour of a uniformly chosen enabled entry, drawn with the game's generator.
  eng::Color PickTrueColor() const;
  eng::Color PickTrueColor(eng::Rng& rng) const;

  static bool FromJson(const nlohmann::json& j, const std::string& path, DataReader& reader,
                       RandomizedWaveData& out);
};

}  // namespace game
