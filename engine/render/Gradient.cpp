#include "engine/render/Gradient.h"

#include <nlohmann/json.hpp>

namespace eng {

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().color;
  if (t >= keys.back().time) return keys.back().color;
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float span = b.time - a.time;
  return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1);
}

bool Gradient::Parse(const nlohmann::json& j, Gradient& out, std::string& error) {
  if (!j.is_array()) return error = "expected a list of {time, color} keys", false;
  Gradient g;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& k = j[i];
    const std::string at = "/" + std::to_string(i);
    if (!k.is_object() || !k.contains("time") || !k.contains("color") || k.size() != 2)
      return error = at + ": expected {\"time\": t, \"color\": [r, g, b, a]}", false;
    if (!k["time"].is_number()) return error = at + "/time: expected a number", false;
    const nlohmann::json& c = k["color"];
    if (!c.is_array() || c.size() < 3 || c.size() > 4) return error = at + "/color: expected [r, g, b] or [r, g, b, a]", false;
    for (auto& x : c)
      if (!x.is_number()) return error = at + "/color: expected numbers", false;
    Key key{k["time"].get<float>(), {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f}};
    if (!g.keys.empty() && key.time < g.keys.back().time) return error = at + "/time: keys must be in increasing time", false;
    g.keys.push_back(key);
  }
  out = std::move(g);
  return true;
}

}  // namespace eng
