// The day's run played by the bot under different profiles: the waves must not care whose
// profile plays them, nor what the clock's seconds seeded before the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "game/color/ColorMap.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/DailyChallenge.h"
#include "game/frame/GameRoot.h"
#include "game/services/SocialServices.h"
#include "game/spawning/EnemySpawner.h"
#include "tests/support/TempPath.h"

namespace fs = std::filesystem;
using game::DailyChallenge;

namespace {

constexpr int64_t kJan2 = 20820;  // 2027-01-02

// Settings a player's profile may hold; each kind the game keeps is here.
using Profile = std::map<std::string, int>;

Profile Newcomer() { return {{"HasSeenColorRed", 1}}; }

Profile Veteran(const std::vector<std::string>& colours) {
  Profile p{{"HasDoneTutorial", 1}, {"UsedItems", 0xff}, {"VisitedBackgrounds", 0xf}, {"ColorMarks", 1}, {"Muted", 1},
            {"DailyLastDay", static_cast<int>(kJan2 - 1)}, {"DailyStreak", 6}};
  for (const std::string& c : colours) p["HasSeenColor" + c] = 1;
  return p;
}

// A copy of the game's data whose first round is all random-coloured wolves: those are
// drawn from the colours a player has learned, the one place a profile reaches the waves.
class RandomFirstRoundData {
 public:
  RandomFirstRoundData() : dir_(TestTempPath("daily-data")) {
    fs::remove_all(dir_);
    fs::copy(std::string(TUFTON_SOURCE_DIR) + "/data", dir_, fs::copy_options::recursive);
    const fs::path first = dir_ / "encounters" / "challenge_01.json";
    std::ifstream in(first);
    nlohmann::json doc = nlohmann::json::parse(in);
    for (auto& wave : doc["waves"])
      for (auto& wolf : wave["fixedData"]["enemies"]) wolf["randomColor"] = true;
    std::ofstream(first) << doc.dump(1);
  }
  std::string path() const { return dir_.string(); }

 private:
  fs::path dir_;
};

struct PlayedRun {
  std::vector<std::string> wolves;  // each wolf as it first appears: frame, colours, speed
  int score = 0, kills = 0;
  int64_t runDay = game::daily::cNoDay;
  bool daily = false;
  std::string board;  // where its score goes
};

std::string Describe(const game::Enemy& e, int frame) {
  std::ostringstream o;
  auto colour = [&](const eng::Color& c) { o << c.r << ',' << c.g << ',' << c.b << ' '; };
  o << "frame " << frame << ": ";
  colour(e.TrueColor());
  for (const eng::Color& c : e.extraColors) colour(c);
  o << "speed " << e.minSpeed << (e.isJumper ? " jumps" : "");
  return o.str();
}

struct DailyRuns : ::testing::Test {
  std::string previousSettings;
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    previousSettings = eng::Settings::Path();
  }
  void TearDown() override {
    eng::Settings::DeleteAll();
    eng::Settings::Save();
    eng::Settings::Open(previousSettings);
  }

  // The bot plays `frames` frames of `mode` under `profile`, the clock's seconds giving `seed`.
  PlayedRun Play(app::StartMode mode, const Profile& profile, uint64_t seed, const std::string& dataDir,
           std::optional<int64_t> date, int frames, int64_t startSeconds = kJan2 * 86400 + 3600,
           int64_t secondsPerFrame = 0) {
    eng::Settings::Open(TestTempPath("daily-profile.json").string());
    eng::Settings::DeleteAll();
    for (const auto& [key, value] : profile) eng::Settings::SetInt(key, value);
    eng::Settings::Save();
    int64_t now = startSeconds;
    app::Session session;
    session.dataDir = dataDir;
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.seed = seed;
    session.mode = mode;
    session.dailyDate = date;
    session.utcClock = [&now] { return now; };
    session.autoplay = true;
    session.draw = false;
    std::string error;
    PlayedRun run;
    if (!session.Start(eng::BackendConfig{}, error)) {
      ADD_FAILURE() << error;
      return run;
    }
    std::vector<eng::Ref<game::Enemy>> seen;
    for (int f = 0; f < frames && session.Frame(); ++f) {
      now += secondsPerFrame;
      game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
      if (!spawner) continue;
      for (const auto& ref : spawner->living()) {
        game::Enemy* e = ref.get();
        if (!e) continue;
        bool known = false;
        for (const auto& s : seen) known = known || s.get() == e;
        if (known) continue;
        seen.emplace_back(e);
        run.wolves.push_back(Describe(*e, f));
      }
    }
    {
      eng::Scene::Scope scope(&session.scene());
      if (game::Player* p = game::GameRoot::PlayerMain()) {
        run.score = p->scores().Score();
        run.kills = p->scores().Kills();
      }
      run.daily = DailyChallenge::RunIsDaily();
      run.runDay = DailyChallenge::RunDay();
      run.board = game::SocialServices::BoardForRun(game::eGameStateType::Challenge);
    }
    session.Stop();
    return run;
  }
};

std::vector<std::string> AllColours() {
  std::ifstream in(std::string(TUFTON_SOURCE_DIR) + "/data/palette.json");
  const nlohmann::json palette = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (const auto& pair : palette["colorPairs"]) names.push_back(pair["name"]);
  return names;
}

TEST_F(DailyRuns, TwoProfilesMeetTheSameWavesOnTheDaysSeed) {
  const RandomFirstRoundData data;
  const PlayedRun a = Play(app::StartMode::Daily, Newcomer(), 3, data.path(), kJan2, 3000);
  const PlayedRun b = Play(app::StartMode::Daily, Veteran(AllColours()), 41, data.path(), kJan2, 3000);
  ASSERT_GE(a.wolves.size(), 6u);
  EXPECT_EQ(a.wolves, b.wolves);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.kills, b.kills);
  EXPECT_GT(a.kills, 0);
  EXPECT_TRUE(a.daily);
  EXPECT_EQ(a.runDay, kJan2);
}

TEST_F(DailyRuns, OutsideTheDailyTheProfileAndTheClockReachTheWaves) {
  // What the daily closes off: the same two players in a plain Challenge run part ways.
  const RandomFirstRoundData data;
  const PlayedRun sameSeedA = Play(app::StartMode::Challenge, Newcomer(), 3, data.path(), std::nullopt, 3000);
  const PlayedRun sameSeedB = Play(app::StartMode::Challenge, Veteran(AllColours()), 3, data.path(), std::nullopt, 3000);
  EXPECT_NE(sameSeedA.wolves, sameSeedB.wolves);
  EXPECT_FALSE(sameSeedA.daily);
  const std::string real = std::string(TUFTON_SOURCE_DIR) + "/data";
  EXPECT_NE(Play(app::StartMode::Challenge, Newcomer(), 3, real, std::nullopt, 3000).wolves,
            Play(app::StartMode::Challenge, Newcomer(), 41, real, std::nullopt, 3000).wolves);
}

TEST_F(DailyRuns, EachDayHasItsOwnWaves) {
  const std::string real = std::string(TUFTON_SOURCE_DIR) + "/data";
  const PlayedRun jan2 = Play(app::StartMode::Daily, Newcomer(), 3, real, kJan2, 3000);
  const PlayedRun jan3 = Play(app::StartMode::Daily, Newcomer(), 3, real, kJan2 + 1, 3000);
  ASSERT_FALSE(jan2.wolves.empty());
  EXPECT_NE(jan2.wolves, jan3.wolves);
  EXPECT_EQ(jan3.runDay, kJan2 + 1);
}

TEST_F(DailyRuns, ARunAcrossMidnightCountsForTheDayItStarted) {
  const std::string real = std::string(TUFTON_SOURCE_DIR) + "/data";
  // Started five seconds before midnight, played for a minute of the clock.
  const int64_t start = kJan2 * 86400 - 5;
  const PlayedRun run = Play(app::StartMode::Daily, Newcomer(), 3, real, std::nullopt, 600, start, 1);
  EXPECT_TRUE(run.daily);
  EXPECT_EQ(run.runDay, kJan2 - 1);
  EXPECT_EQ(run.board, "tufton.leaderboard.daily/2027-01-01");
  EXPECT_EQ(DailyChallenge::LoadStreak().lastDay, kJan2 - 1);
  // It plays the same waves as that day's run picked by date.
  EXPECT_EQ(run.wolves, Play(app::StartMode::Daily, Newcomer(), 9, real, kJan2 - 1, 600).wolves);
}

}  // namespace
