#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/spawning/FixedEnemy.h"
#include "game/spawning/WaveData.h"

namespace game {

class DataReader;

// A wave of hand-placed wolves, spawned in list order.
class FixedWaveData : public WaveData {
 public:
  std::vector<FixedEnemy> enemies;

  int GetEnemyCount() const override;
  // Distinct colorPairIndex values in order of first appearance. Layers and the colours a
  // random-colour or mega wolf ends up with are not listed: practice wolves never teach them.
  std::vector<int> GetColorList() const override;

  static bool FromJson(const nlohmann::json& j, const std::string& path, DataReader& reader, FixedWaveData& out);
};

}  // namespace game
