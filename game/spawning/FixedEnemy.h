#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace game {

struct ColorPair;
class DataReader;

// One hand-placed wolf of a fixed wave.
class FixedEnemy {
 public:
  int colorPairIndex = 0;            // palette index of the wolf's colour (still listed for random/mega)
  std::vector<int> extraColorPairs;  // layers, in the order they are shot off; empty when absent
  float relativeTime = 0;            // seconds after the previous spawn of the wave
  float relativeSpeed = 0;           // added to the wave's base speed
  bool jumpIn = false;
  bool megaWolf = false;
  bool randomColor = false;          // take a random learned colour instead of colorPairIndex

  // The palette entry of colorPairIndex (entry 0 when out of range).
  const ColorPair& colorPair() const;

  static bool FromJson(const nlohmann::json& j, const std::string& path, DataReader& reader, FixedEnemy& out);
};

}  // namespace game
