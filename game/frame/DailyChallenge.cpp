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
#include "engine/services/GamesService.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"
#include "game/frame/Utilities.h"

namespace game {

namespace daily {

uint64_t SeedForDay(int64_t day) {
  // SplitMix64: one step from the day number, so neighbouring days share nothing.
  uint64_t x = static_cast<uint64_t>(day) + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::string BoardId(int64_t day) { return eng::DayBoardId(GameRoot::LeaderboardDailyId(), day); }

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
  // Only today's run counts for the streak: a past day played again does not, nor a
  // replay watched.
  if (here.runDay == today && !PlayCommands::Replaying()) {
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

std::string DailyChallenge::StreakLine() {
  const int streak = CurrentStreak();
  const int best = LoadStreak().best;
  if (streak <= 0) return best > 0 ? "Play today to start a new streak (best " + std::to_string(best) + " days)"
                                   : "Play the daily challenge on days in a row for a streak";
  std::string line = "Streak: " + std::to_string(streak) + (streak == 1 ? " day" : " days in a row");
  if (best > streak) line += " (best " + std::to_string(best) + ")";
  return line;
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
