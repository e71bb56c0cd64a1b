#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Days of the UTC calendar, counted from 1970-01-01 (day 0), for boards and anything else
// kept per day. Integer arithmetic only: every platform agrees, whatever its time zone.
namespace utc {

// The proleptic Gregorian calendar, both ways.
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day);
// The UTC day a moment (seconds since the epoch) falls on; moments before 1970 too.
int64_t DayOfUtcSeconds(int64_t seconds);
// "YYYY-MM-DD" of a real date from 1970-01-01 to 9999-12-31; nothing else.
std::optional<int64_t> ParseDate(std::string_view text);
std::string FormatDate(int64_t day);

}  // namespace utc
}  // namespace eng
