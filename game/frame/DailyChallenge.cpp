#include "game/frame/DailyChallenge.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "game/color/ColorMap.h"
#include "game/frame/Utilities.h"

namespace game {

namespace daily {

// Days from 1970-01-01 to a Gregorian date: the calendar taken in 400-year eras that
// start on 1 March, so the leap day falls at the end of each year.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                                        // [0, 399]
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;        // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                // [0, 146096]
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

int64_t DayOfUtcSeconds(int64_t s) {
  // Floor division: a moment before the epoch belongs to the day before.
  return s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
}

std::optional<int64_t> ParseDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t n, int& out) {
    for (size_t i = from; i < from + n; ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    return std::from_chars(t.data() + from, t.data() + from + n, out).ec == std::errc();
  };
  int y = 0, m = 0, d = 0;
  if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const int64_t days = DaysFromCivil(y, m, d);
  // 31 February comes back as another date: only a real one round-trips.
  int64_t y2 = 0;
  int m2 = 0, d2 = 0;
  CivilFromDays(days, y2, m2, d2);
  if (y2 != y || m2 != m || d2 != d) return std::nullopt;
  return days;
}

std::string FormatDate(int64_t days) {
  int64_t y = 0;
  int m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(y), m, d);
  return text;
}

uint64_t SeedForDay(int64_t day) {
  // SplitMix64: one step from the day number, so neighbouring days share nothing.
  uint64_t x = static_cast<uint64_t>(day) + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::string BoardId(int64_t day) { return cBoardPrefix + FormatDate(day); }

void Streak::Record(int64_t day) {
  if (lastDay != cNoDay && day <= lastDay) return;  // the same day again, or the clock went back
  count = lastDay != cNoDay && day == lastDay + 1 ? count + 1 : 1;
  lastDay = day;
  if (count > best) best = count;
}

int Streak::Current(int64_t today) const {
  if (lastDay == cNoDay) return 0;
  return lastDay + 1 >= today ? count : 0;
}

}  // namespace daily

namespace {

struct DailyState : eng::SceneState {
  DailyChallenge::Clock clock;
  bool armed = false;
  std::optional<int64_t> armedDay;
  bool runIsDaily = false;
  int64_t runDay = daily::cNoDay;
};

DailyState& Here() { return eng::Scene::CurrentState<DailyState>(); }

}  // namespace

void DailyChallenge::SetClock(eng::Scene& scene, Clock clock) { scene.State<DailyState>().clock = std::move(clock); }

int64_t DailyChallenge::NowUtcSeconds() {
  const DailyState& here = Here();
  if (here.clock) return here.clock();
  return static_cast<int64_t>(std::time(nullptr));  // the one read of the wall clock
}

int64_t DailyChallenge::Today() { return daily::DayOfUtcSeconds(NowUtcSeconds()); }

int64_t DailyChallenge::DayOfPlay() { return std::max(Today(), LoadStreak().lastDay); }

void DailyChallenge::Arm(std::optional<int64_t> day) {
  DailyState& here = Here();
  here.armed = true;
  here.armedDay = day;
}

void DailyChallenge::Disarm() {
  DailyState& here = Here();
  here.armed = false;
  here.armedDay.reset();
}

bool DailyChallenge::Armed() { return Here().armed; }
bool DailyChallenge::RunIsDaily() { return Here().runIsDaily; }
int64_t DailyChallenge::RunDay() { return Here().runDay; }

void DailyChallenge::BeginRun() {
  DailyState& here = Here();
  here.runIsDaily = here.armed;
  if (!here.armed) {
    here.runDay = daily::cNoDay;
    return;
  }
  const int64_t today = DayOfPlay();
  here.runDay = here.armedDay.value_or(today);
  const uint64_t seed = daily::SeedForDay(here.runDay);
  eng::Random::Seed(seed);
  Utilities::SeedOwnGenerators(seed);
  eng::Log::Info("DailyChallenge: the run of " + daily::FormatDate(here.runDay) + ", seed " + std::to_string(seed));
  // Only today's run counts for the streak: a past day played again does not.
  if (here.runDay == today) {
    daily::Streak streak = LoadStreak();
    streak.Record(today);
    SaveStreak(streak);
  }
}

std::vector<int> DailyChallenge::LearnedColorIndices() {
  std::vector<int> all;
  if (const ColorMap* map = ColorMap::Instance())
    for (size_t i = 0; i < map->colorPairs.size(); ++i) all.push_back(static_cast<int>(i));
  return all;
}

daily::Streak DailyChallenge::LoadStreak() {
  daily::Streak s;
  // Day numbers of this era fit an int for millions of years; a missing key is no day.
  if (eng::Settings::HasKey(cppLastDay)) s.lastDay = eng::Settings::GetInt(cppLastDay);
  s.count = std::max(0, eng::Settings::GetInt(cppStreak, 0));
  s.best = std::max(s.count, eng::Settings::GetInt(cppBestStreak, 0));
  if (s.lastDay == daily::cNoDay) s.count = 0;
  return s;
}

void DailyChallenge::SaveStreak(const daily::Streak& s) {
  if (s.lastDay == daily::cNoDay) return;
  eng::Settings::SetInt(cppLastDay, static_cast<int>(s.lastDay));
  eng::Settings::SetInt(cppStreak, s.count);
  eng::Settings::SetInt(cppBestStreak, s.best);
  eng::Settings::Save();
}

}  // namespace game
