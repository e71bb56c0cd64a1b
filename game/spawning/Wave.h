#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/spawning/FixedWaveData.h"
#include "game/spawning/RandomizedWaveData.h"

namespace game {

class DataReader;

enum class WaveType { Fixed = 0, Randomized = 1 };

// One wave of an encounter. Both data records always exist; `type` picks the one in use.
class Wave {
 public:
  using WaveType = game::WaveType;

  WaveType type = WaveType::Fixed;
  float baseSpeed = 0;  // world units per second
  FixedWaveData fixedData;
  RandomizedWaveData randomizedData;

  const WaveData& GetData() const;
  std::vector<int> GetColorList() const { return GetData().GetColorList(); }

  static bool FromJson(const nlohmann::json& j, const std::string& path, DataReader& reader, Wave& out);
};

}  // namespace game
