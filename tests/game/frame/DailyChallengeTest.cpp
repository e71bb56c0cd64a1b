// The daily challenge's calendar, seed, streak and clock.
#include "game/frame/DailyChallenge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "game/services/ServiceCatalog.h"
#include "tests/support/TempPath.h"

using game::DailyChallenge;
namespace daily = game::daily;

namespace {

constexpr int64_t kDay = 86400;
// 2027-01-02 00:00:00 UTC.
constexpr int64_t kJan2 = 20820;
constexpr int64_t kJan2Start = kJan2 * kDay;

TEST(DailyCalendar, DatesAndDayNumbersAgreeBothWays) {
  struct Case {
    const char* text;
    int64_t day;
  };
  const Case cases[] = {
      {"1970-01-01", 0},        {"1970-01-02", 1},        {"1972-02-29", 789},     {"2000-02-29", 11016},
      {"2000-03-01", 11017},    {"2026-12-31", kJan2 - 2}, {"2027-01-01", kJan2 - 1}, {"2027-01-02", kJan2},
      {"2100-03-01", 47541},    {"9999-12-31", 2932896},
  };
  for (const Case& c : cases) {
    const std::optional<int64_t> parsed = daily::ParseDate(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.day) << c.text;
    EXPECT_EQ(daily::FormatDate(c.day), c.text);
  }
  // Every day of four centuries round-trips, and the days follow on one from the next.
  for (int64_t d = -1000; d < 146097 + 1000; ++d) {
    int64_t y = 0;
    int m = 0, dd = 0;
    daily::CivilFromDays(d, y, m, dd);
    ASSERT_EQ(daily::DaysFromCivil(y, m, dd), d);
  }
}

TEST(DailyCalendar, OnlyRealDatesInTheOneFormatParse) {
  for (const char* bad : {"", "2027-1-02", "2027-01-2", "2027/01/02", "2027-01-02 ", " 2027-01-02", "2027-13-01",
                          "2027-00-10", "2027-02-29", "2100-02-29", "2027-04-31", "1969-12-31", "+027-01-02",
                          "2027-0a-02", "20270-01-02"})
    EXPECT_FALSE(daily::ParseDate(bad).has_value()) << bad;
}

TEST(DailyCalendar, TheDayOfAMomentIsItsUtcDateWhateverTheTimeZone) {
  // The local zone is never consulted: a player who flies across the world keeps the day.
  const char* before = std::getenv("TZ");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles", "Asia/Kolkata"}) {
    setenv("TZ", zone, 1);
    tzset();
    EXPECT_EQ(daily::DayOfUtcSeconds(kJan2Start), kJan2) << zone;
    EXPECT_EQ(daily::DayOfUtcSeconds(kJan2Start - 1), kJan2 - 1) << zone;
    EXPECT_EQ(daily::DayOfUtcSeconds(kJan2Start + kDay - 1), kJan2) << zone;
  }
  if (saved)
    setenv("TZ", saved->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // Before the epoch the day is the earlier one, never rounded towards zero.
  EXPECT_EQ(daily::DayOfUtcSeconds(-1), -1);
  EXPECT_EQ(daily::DayOfUtcSeconds(-kDay), -1);
  EXPECT_EQ(daily::DayOfUtcSeconds(-kDay - 1), -2);
}

TEST(DailySeed, IsFixedForADayAndDiffersFromDayToDay) {
  // Written down once: any change to the derivation changes every player's run of the day.
  EXPECT_EQ(daily::SeedForDay(kJan2), 8739502991658548851ull);
  std::set<uint64_t> seen;
  for (int64_t d = kJan2 - 400; d < kJan2 + 400; ++d) EXPECT_TRUE(seen.insert(daily::SeedForDay(d)).second) << d;
  // The day's board is the daily board of the scene's own catalog, with the date.
  game::ServiceCatalog catalog;
  catalog.leaderboards.resize(3);
  catalog.leaderboards[2].id = "tufton.leaderboard.daily";
  eng::Scene scene;
  eng::Scene::Scope running(&scene);
  game::ServiceCatalog::Use(scene, &catalog);
  EXPECT_EQ(daily::BoardId(kJan2), "tufton.leaderboard.daily/2027-01-02");
  catalog.leaderboards[2].id = "other.daily";
  EXPECT_EQ(daily::BoardId(kJan2), "other.daily/2027-01-02");
}

TEST(DailyStreak, CountsDaysInARow) {
  struct Step {
    int64_t played;  // cNoDay: only look
    int64_t today;
    int current;
    int best;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const int64_t none = daily::cNoDay;
  const Case cases[] = {
      {"three days in a row", {{10, 10, 1, 1}, {11, 11, 2, 2}, {12, 12, 3, 3}}},
      {"twice on one day counts once", {{10, 10, 1, 1}, {10, 10, 1, 1}, {11, 11, 2, 2}}},
      {"alive until the day after next", {{10, 10, 1, 1}, {none, 11, 1, 1}, {none, 12, 0, 1}}},
      {"a skipped day starts again", {{10, 10, 1, 1}, {11, 11, 2, 2}, {13, 13, 1, 2}, {14, 14, 2, 2}}},
      // The clock set back two days: the run then counts for no earlier day, and the
      // streak is not lost while the clock is behind.
      {"a clock set back", {{10, 10, 1, 1}, {11, 11, 2, 2}, {9, 9, 2, 2}, {none, 9, 2, 2}, {12, 12, 3, 3}}},
      {"nothing played", {{none, 10, 0, 0}}},
  };
  for (const Case& c : cases) {
    daily::Streak s;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      if (step.played != none) s.Record(step.played);
      EXPECT_EQ(s.Current(step.today), step.current) << c.name << ", step " << i;
      EXPECT_EQ(s.best, step.best) << c.name << ", step " << i;
    }
  }
}

// A scene with its own clock and a settings file of its own, put back afterwards.
struct DailyRun : ::testing::Test {
  eng::Scene scene;
  int64_t now = kJan2Start;
  std::string previousSettings;
  void SetUp() override {
    previousSettings = eng::Settings::Path();
    eng::Settings::Open(TestTempPath("daily-settings.json").string());
    eng::Settings::DeleteAll();
    scene.MakeCurrent();
    DailyChallenge::SetClock(scene, [this] { return now; });
  }
  void TearDown() override {
    eng::Settings::DeleteAll();
    eng::Settings::Save();
    eng::Settings::Open(previousSettings);
  }
};

TEST_F(DailyRun, TheSeedChangesAtUtcMidnight) {
  now = kJan2Start - 1;  // 23:59:59 on the first
  EXPECT_EQ(DailyChallenge::Today(), kJan2 - 1);
  DailyChallenge::Arm();
  DailyChallenge::BeginRun();
  const uint64_t firstDraw = eng::Random::Shared().NextU32();
  EXPECT_EQ(DailyChallenge::RunDay(), kJan2 - 1);

  now = kJan2Start;  // midnight
  EXPECT_EQ(DailyChallenge::Today(), kJan2);
  DailyChallenge::BeginRun();
  EXPECT_EQ(DailyChallenge::RunDay(), kJan2);
  EXPECT_NE(eng::Random::Shared().NextU32(), firstDraw);

  // The same day again draws the same numbers, whatever the generator did before.
  eng::Random::Seed(12345);
  DailyChallenge::Arm(kJan2 - 1);
  DailyChallenge::BeginRun();
  EXPECT_EQ(eng::Random::Shared().NextU32(), firstDraw);
}

TEST_F(DailyRun, ARunStartedBeforeMidnightKeepsItsStartDay) {
  now = kJan2Start - 10;
  DailyChallenge::Arm();
  DailyChallenge::BeginRun();
  now = kJan2Start + 3600;  // the run goes on past midnight
  EXPECT_TRUE(DailyChallenge::RunIsDaily());
  EXPECT_EQ(DailyChallenge::RunDay(), kJan2 - 1);
  // Its streak counted the day it started.
  EXPECT_EQ(DailyChallenge::LoadStreak().lastDay, kJan2 - 1);
  EXPECT_EQ(DailyChallenge::CurrentStreak(), 1);
}

TEST_F(DailyRun, APastDayPlaysItsSeedButNotTheStreak) {
  DailyChallenge::Arm(kJan2 - 5);
  DailyChallenge::BeginRun();
  EXPECT_EQ(DailyChallenge::RunDay(), kJan2 - 5);
  EXPECT_EQ(DailyChallenge::CurrentStreak(), 0);
  EXPECT_FALSE(eng::Settings::HasKey(DailyChallenge::cppLastDay));
}

TEST_F(DailyRun, OtherRunsAreNotDailyAndKeepTheirSeed) {
  DailyChallenge::Arm();
  DailyChallenge::BeginRun();
  DailyChallenge::Disarm();
  eng::Random::Seed(77);
  const uint32_t expected = eng::Rng(77).NextU32();
  DailyChallenge::BeginRun();
  EXPECT_FALSE(DailyChallenge::RunIsDaily());
  EXPECT_EQ(eng::Random::Shared().NextU32(), expected);
}

TEST_F(DailyRun, TheStreakIsKeptAcrossProgramRunsAndSurvivesAClockSetBack) {
  for (int64_t d : {kJan2, kJan2 + 1, kJan2 + 2}) {
    now = d * kDay + 5000;
    DailyChallenge::Arm();
    DailyChallenge::BeginRun();
  }
  EXPECT_EQ(DailyChallenge::CurrentStreak(), 3);
  // Saved: a new program run reads it back.
  eng::Settings::Open(eng::Settings::Path());
  EXPECT_EQ(DailyChallenge::CurrentStreak(), 3);
  now = (kJan2 - 3) * kDay;  // the clock goes back three days and a run is played
  DailyChallenge::BeginRun();
  EXPECT_EQ(DailyChallenge::RunDay(), kJan2 + 2);  // the last day played, not an earlier one
  EXPECT_EQ(DailyChallenge::LoadStreak().lastDay, kJan2 + 2);
  EXPECT_EQ(DailyChallenge::CurrentStreak(), 3);
  now = (kJan2 + 3) * kDay + 10;  // the clock right again, the next day
  DailyChallenge::BeginRun();
  EXPECT_EQ(DailyChallenge::CurrentStreak(), 4);
  EXPECT_EQ(DailyChallenge::LoadStreak().best, 4);
}

TEST_F(DailyRun, ATimeZoneChangeNeitherAddsNorSkipsADay) {
  const char* before = std::getenv("TZ");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  struct Play {
    const char* zone;
    int64_t utcSeconds;
    int streak;
  };
  // Los Angeles in the morning, then across the date line where it is already the 3rd,
  // still the 2nd in UTC; then the 3rd in UTC, back in Los Angeles where it is still the 2nd.
  const Play plays[] = {{"America/Los_Angeles", kJan2Start + 18 * 3600, 1},
                        {"Pacific/Kiritimati", kJan2Start + 20 * 3600, 1},
                        {"America/Los_Angeles", kJan2Start + kDay + 3600, 2}};
  for (const Play& p : plays) {
    setenv("TZ", p.zone, 1);
    tzset();
    now = p.utcSeconds;
    DailyChallenge::Arm();
    DailyChallenge::BeginRun();
    EXPECT_EQ(DailyChallenge::CurrentStreak(), p.streak) << p.zone;
  }
  if (saved)
    setenv("TZ", saved->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
