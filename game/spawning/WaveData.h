#pragma once
#include <vector>

namespace game {

// What a wave spawns. Fixed and randomized waves answer the same two questions.
class WaveData {
 public:
  virtual ~WaveData() = default;
  virtual int GetEnemyCount() const = 0;
  // Palette indices the wave introduces, in the order the player meets them.
  virtual std::vector<int> GetColorList() const = 0;
};

}  // namespace game
