/*
 * Blends colours between timed keys and reads such keys from JSON. Evaluate relies on the time
 * order that Parse enforces, so code filling keys directly must keep to it.
 */
#include "engine/render/Gradient.h"

#include <nlohmann/json.hpp>

#include "engine/core/Range.h"

namespace eng {

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().color;
  if (t >= keys.back().time) return keys.back().color;
  // For a t strictly between the end times, the search stops at the first key not before t, so i
  // stays in range.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float span = b.time - a.time;
  // Keys at 0.2 and 0.6 with t = 0.3 blend a quarter of the way.
  return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1);
}

bool Gradient::Parse(const nlohmann::json& j, Gradient& out, std::string& error) {
  if (!j.is_array()) return error = "expected a list of {time, color} keys", false;
  // Built aside so that a failed parse leaves out untouched.
  Gradient g;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& k = j[i];
    const std::string at = "/" + std::to_string(i);
    if (!k.is_object() || !k.contains("time") || !k.contains("color") || k.size() != 2)
      return error = at + ": expected {\"time\": t, \"color\": [r, g, b, a]}", false;
    double time = 0;
    std::string why;
    if (!ReadNumber(k["time"], kUnitRange, time, why)) return error = at + "/time: " + why, false;
    const nlohmann::json& c = k["color"];
    if (!c.is_array() || c.size() < 3 || c.size() > 4) return error = at + "/color: expected [r, g, b] or [r, g, b, a]", false;
    double ch[4] = {0, 0, 0, 1};
    for (size_t n = 0; n < c.size(); ++n)
      if (!ReadNumber(c[n], kUnitRange, ch[n], why)) return error = at + "/color/" + std::to_string(n) + ": " + why, false;
    Key key{static_cast<float>(time), {static_cast<float>(ch[0]), static_cast<float>(ch[1]), static_cast<float>(ch[2]), static_cast<float>(ch[3])}};
    // Equal times pass and make a hard step: between the end keys, the earlier colour shows at
    // that time and the later one just after.
    if (!g.keys.empty() && key.time < g.keys.back().time) return error = at + "/time: keys must be in increasing time", false;
    g.keys.push_back(key);
  }
  out = std::move(g);
  return true;
}

}  // namespace eng
