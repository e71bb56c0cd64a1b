#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/UtcDate.h"

namespace eng {
class Scene;
}

namespace game {

// The day's run: Challenge rules on a seed made from the UTC date alone, so every player
// on every device meets the same waves that day. Days are counted from 1970-01-01 (UTC):
// day 0 is that date. Only integer arithmetic, so the browser build agrees bit for bit.
namespace daily {

constexpr int64_t cNoDay = INT64_MIN;

// The calendar the days are counted in.
using eng::utc::CivilFromDays;
using eng::utc::DayOfUtcSeconds;
using eng::utc::DaysFromCivil;
using eng::utc::FormatDate;
using eng::utc::ParseDate;
// The rules' seed of a day: the day number mixed through SplitMix64's finaliser.
uint64_t SeedForDay(int64_t day);
// The board of a day's scores: that day's board of the daily leaderboard.
std::string BoardId(int64_t day);

// The days in a row played, kept as the last day played and the count up to it. Days
// only go forwards: a day before the last one (a clock set back) changes nothing.
struct Streak {
  int64_t lastDay = cNoDay;
  int count = 0;
  int best = 0;
  // A run of `day` was played.
  void Record(int64_t day);
  // The streak as `today` sees it: still alive when the last day played is today or
  // yesterday (or later: a clock set back does not lose it), else 0.
  int Current(int64_t today) const;
};

}  // namespace daily

// The daily challenge of the scene being run: whether the next Challenge run is the
// day's, the run's day once it started, the clock it reads and the streak it keeps.
class DailyChallenge {
 public:
  // Seconds since the epoch (UTC). The wall clock unless a test or the program set one.
  using Clock = std::function<int64_t()>;
  static void SetClock(eng::Scene& scene, Clock clock);
  static int64_t NowUtcSeconds();
  static int64_t Today();
  // The day a daily run started now is of: today, or the last day played when the clock
  // has been set back before it (days never go backwards).
  static int64_t DayOfPlay();

  // The next run of Challenge is the daily: of `day`, or of the day it starts on.
  static void Arm(std::optional<int64_t> day = std::nullopt);
  static void Disarm();
  static bool Armed();
  // A Challenge run begins. When armed it takes its day now (a run started before
  // midnight stays that day's), seeds the rules from it and counts today's streak.
  static void BeginRun();
  static bool RunIsDaily();
  static int64_t RunDay();

  // The palette indices every daily run treats as learned: the whole palette, the same
  // for everyone whatever their own profile has met.
  static std::vector<int> LearnedColorIndices();

  // The streak, kept in the settings store.
  static daily::Streak LoadStreak();
  static void SaveStreak(const daily::Streak& streak);
  static int CurrentStreak() { return LoadStreak().Current(DayOfPlay()); }
  // "Streak: 3 days in a row (best 5)", or how to start one.
  static std::string StreakLine();
  static inline const std::string cppLastDay = "DailyLastDay";
  static inline const std::string cppStreak = "DailyStreak";
  static inline const std::string cppBestStreak = "DailyBestStreak";
  static constexpr int cStreakForAchievement = 7;
};

}  // namespace game
