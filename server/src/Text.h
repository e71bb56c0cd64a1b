#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace svc {

inline constexpr size_t cMaxNameLength = 24;  // code points, after trimming

// The name as stored: trimmed of white space at both ends. Empty with `reason` set when the
// name is not valid UTF-8, is empty or longer than cMaxNameLength once trimmed, or holds a
// control or bidirectional formatting character.
std::string CleanName(std::string_view raw, std::string& reason);

// Days since 1970-01-01 of a strict "YYYY-MM-DD" (a real calendar day), or nullopt.
std::optional<int64_t> ParseDay(std::string_view s);
std::string DayKey(int64_t day);   // "2027-01-02"
std::string WeekKey(int64_t day);  // ISO week "2027-W01"
int64_t TodayUtc();                // days since the epoch, now
std::string IsoTime(int64_t epochSeconds);  // "2027-01-02T03:04:05Z"
// A strict "YYYY-MM-DDTHH:MM:SS" with an optional fraction and "Z" or "+00:00".
std::optional<int64_t> ParseIsoTime(std::string_view s);

}  // namespace svc
