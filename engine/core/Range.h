#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace eng {

// The values an authored number may take. Every number read from data must be finite; each
// field also declares the bounds a designer could mean (a speed, a time, a size, a count),
// so a typo such as 1e39 is refused at load instead of turning into infinity mid-run.
struct Range {
  double lo = -3.0e38;
  double hi = 3.0e38;
  bool declared = false;  // false: only "finite" is known, which the field table tests flag

  constexpr Range() = default;
  constexpr Range(double low, double high) : lo(low), hi(high), declared(true) {}

  bool Contains(double v) const { return v == v && v >= lo && v <= hi; }
  std::string Text() const;  // "from 0 to 240"
};

// Ranges many fields share.
inline constexpr Range kUnitRange{0, 1};              // fractions, opacities, colour channels
inline constexpr Range kSecondsRange{0, 3600};        // durations and delays
inline constexpr Range kPositionRange{-1e5, 1e5};     // world and screen positions, offsets
inline constexpr Range kSpeedRange{-1e5, 1e5};        // units (or degrees) per second
inline constexpr Range kScaleRange{-1e4, 1e4};        // scale factors and sizes in units
inline constexpr Range kAngleRange{-36000, 36000};    // degrees
inline constexpr Range kCountRange{0, 100000};        // counts, indices, limits

// Reads `j` as a number inside `r`. On a fault returns false with the reason in `error`:
// "expected a number, got a string" or "1e+39 is out of range (expected from 0 to 240)".
bool ReadNumber(const nlohmann::json& j, const Range& r, double& out, std::string& error);
// The same for a whole number; `r` must lie inside the int range.
bool ReadInteger(const nlohmann::json& j, const Range& r, int& out, std::string& error);
// The words for a number as authored, for messages.
std::string NumberText(double v);

}  // namespace eng
