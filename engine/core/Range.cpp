/*
 * Reads numbers from JSON against declared bounds and words the reason when one is refused. Both
 * readers check the type first, then the range, and write the output only on success.
 */
#include "engine/core/Range.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {

std::string NumberText(double v) {
  std::ostringstream s;
  // Fifteen significant digits print 0.1 as authored; seventeen would show 0.10000000000000001.
  s.precision(15);
  s << v;
  return s.str();
}

std::string Range::Text() const { return "from " + NumberText(lo) + " to " + NumberText(hi); }

namespace {

std::string Kind(const nlohmann::json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a boolean";
  if (j.is_string()) return "a string";
  if (j.is_array()) return "a list";
  if (j.is_object()) return "an object";
  return "a number";
}

// Returns false every time, so a reader can fill in the error and fail in one statement.
bool OutOfRange(double v, const Range& r, std::string& error) {
  error = NumberText(v) + " is out of range (expected " + (std::isfinite(v) ? "" : "a finite number ") + r.Text() + ")";
  return false;
}

}  // namespace

bool ReadNumber(const nlohmann::json& j, const Range& r, double& out, std::string& error) {
  if (!j.is_number()) {
    error = "expected a number, got " + Kind(j);
    return false;
  }
  const double v = j.get<double>();
  if (!std::isfinite(v) || !r.Contains(v)) return OutOfRange(v, r, error);
  out = v;
  return true;
}

bool ReadInteger(const nlohmann::json& j, const Range& r, int& out, std::string& error) {
  // Goes by how the number is stored, so 3.0 is refused as a fraction although its value is whole.
  if (!j.is_number_integer()) {
    error = "expected a whole number, got " + (j.is_number() ? std::string("a fraction") : Kind(j));
    return false;
  }
  const double v = j.get<double>();
  // Narrowed to what an int holds, so the cast below cannot overflow even under a wider range.
  const Range within{std::max(r.lo, -2147483648.0), std::min(r.hi, 2147483647.0)};
  if (!within.Contains(v)) return OutOfRange(v, within, error);
  out = static_cast<int>(j.is_number_unsigned() ? static_cast<long long>(j.get<unsigned long long>()) : j.get<long long>());
  return true;
}

}  // namespace eng
