#pragma once
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Range.h"

namespace eng {

// An authored curve of keys, evaluated by cubic Hermite interpolation between keys and
// held at the end values outside them.
class Curve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key, value per unit of time
    float outTangent = 0;  // slope leaving the key
  };

  Curve() = default;
  explicit Curve(std::vector<Key> keys);  // sorted by time (stable for equal times)

  // Defaults built in code use flat tangents.
  static Curve WithZeroTangents(std::initializer_list<std::pair<float, float>> timeValues);
  static Curve Constant(float value);

  void AddKey(const Key& key);           // keeps the keys sorted; after keys of the same time
  void AddKey(float time, float value);  // zero tangents

  float Evaluate(float time) const;  // 0 for a curve without keys
  float Duration() const;            // time of the last key; 0 without keys
  const std::vector<Key>& Keys() const { return keys_ ? *keys_ : NoKeys(); }
  bool Empty() const { return Keys().empty(); }

  // Authored forms: a number (a constant), or a list of keys [[t, v, in, out], ...] or
  // [[t, v], ...] (flat tangents) in ascending time. On a fault `out` is left untouched and
  // `error` says where inside the value ("/2/1: expected a number, got a string").
  // Key values must lie in `values`; times and slopes must be finite and within a million.
  static bool FromJson(const nlohmann::json& j, Curve& out, std::string& error, const Range& values);
  static bool FromJson(const nlohmann::json& j, Curve& out, std::string& error) { return FromJson(j, out, error, {}); }

 private:
  static const std::vector<Key>& NoKeys();
  // Copies share the keys (a template's curves copied into every clone cost nothing);
  // adding a key gives this curve keys of its own.
  std::shared_ptr<const std::vector<Key>> keys_;
};

}  // namespace eng
