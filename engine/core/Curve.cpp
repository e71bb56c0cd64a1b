#include "engine/core/Curve.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace eng {

Curve::Curve(std::vector<Key> keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  if (!keys.empty()) keys_ = std::make_shared<const std::vector<Key>>(std::move(keys));
}

const std::vector<Curve::Key>& Curve::NoKeys() {
  static const std::vector<Key> none;
  return none;
}

Curve Curve::WithZeroTangents(std::initializer_list<std::pair<float, float>> timeValues) {
  std::vector<Key> keys;
  keys.reserve(timeValues.size());
  for (const auto& [t, v] : timeValues) keys.push_back({t, v, 0, 0});
  return Curve(std::move(keys));
}

Curve Curve::Constant(float value) { return Curve({Key{0, value, 0, 0}}); }

void Curve::AddKey(const Key& key) {
  std::vector<Key> keys = Keys();
  auto at = std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const Key& k) { return t < k.time; });
  keys.insert(at, key);
  keys_ = std::make_shared<const std::vector<Key>>(std::move(keys));
}

void Curve::AddKey(float time, float value) { AddKey(Key{time, value, 0, 0}); }

float Curve::Duration() const { return Empty() ? 0.0f : Keys().back().time; }

float Curve::Evaluate(float time) const {
  if (!keys_) return 0;
  const std::vector<Key>& keys = *keys_;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key strictly after `time`; the segment starts at the key before it.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& k1 = *next;
  const Key& k0 = *(next - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0) return k1.value;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so they scale with the length of the segment.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

namespace {

std::string TypeWord(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    default: return "a number";
  }
}

}  // namespace

bool Curve::FromJson(const nlohmann::json& j, Curve& out, std::string& error, const Range& values) {
  // Past these a curve is a typo, not a design: a key a million seconds out, a slope of 1e30.
  constexpr Range kTimes{-1e6, 1e6}, kSlopes{-1e6, 1e6};
  double d = 0;
  if (j.is_number()) {
    if (!ReadNumber(j, values, d, error)) return false;
    out = Constant(static_cast<float>(d));
    return true;
  }
  if (!j.is_array()) {
    error = "expected a curve (a number or a list of keys [t, v] or [t, v, in, out]), got " + TypeWord(j);
    return false;
  }
  // Keys gather here and reach `out` after the last check, so a bad key leaves the caller's curve
  // as it was.
  std::vector<Key> keys;
  keys.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& k = j[i];
    const std::string where = "/" + std::to_string(i);
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
      error = where + ": expected a key [t, v] or [t, v, in, out], got " + TypeWord(k) +
              (k.is_array() ? " of " + std::to_string(k.size()) : "");
      return false;
    }
    // A key of two parts leaves the last two places at zero, which makes its tangents flat.
    float f[4] = {0, 0, 0, 0};
    for (size_t c = 0; c < k.size(); ++c) {
      std::string why;
      // The place within the key picks the range: 0 is the time, 1 the value, 2 and 3 the slopes.
      if (!ReadNumber(k[c], c == 0 ? kTimes : c == 1 ? values : kSlopes, d, why)) {
        error = where + "/" + std::to_string(c) + ": " + why;
        return false;
      }
      f[c] = static_cast<float>(d);
    }
    // Equal times pass, since they make a step. The times compared are the stored floats, so two
    // that differ by less than a float can hold count as equal.
    if (!keys.empty() && f[0] < keys.back().time) {
      error = where + "/0: key times must not decrease (" + std::to_string(f[0]) + " after " +
              std::to_string(keys.back().time) + ")";
      return false;
    }
    keys.push_back({f[0], f[1], f[2], f[3]});
  }
  // An empty list gets here too and gives a curve without keys, which evaluates to 0.
  out = Curve(std::move(keys));
  return true;
}

}  // namespace eng
