#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Colour keys over 0..1, blended linearly; clamped to the end keys outside them. No keys
// reads as opaque white, so an unset gradient leaves colours as they are.
class Gradient {
 public:
  struct Key {
    float time = 0;
    Color color;
  };
  std::vector<Key> keys;  // increasing time

  Color Evaluate(float t) const;
  // JSON: [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]
  static bool Parse(const nlohmann::json& j, Gradient& out, std::string& error);
};

}  // namespace eng
