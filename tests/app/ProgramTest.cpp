#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include "tests/support/TempPath.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status;
  std::string output;
};

// Runs the real program with stdout and stderr together.
Result RunProgram(const std::string& args) {
  const std::string cmd = std::string(TUFTON_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int raw = pclose(p);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

fs::path FreshDir(const std::string& name) {
  fs::path d = TestTempPath(name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

}  // namespace

TEST(Program, HeadlessRunEndsCleanlyWithTimestampedLogAndScreenshot) {
  const fs::path profile = FreshDir("tufton-profile-run");
  const fs::path shot = profile / "shot.png";
  Result r = RunProgram("--headless --frames 120 --seed 1 --profile " + profile.string() + " --screenshot " + shot.string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\[\d\d:\d\d:\d\d:\d\d\d\]\[F\(\d{4,}\)\] )"))) << r.output;
  EXPECT_GT(fs::file_size(shot), 100u);
  EXPECT_TRUE(fs::exists(profile / "tufton.log"));
}

TEST(Program, MalformedDataStopsStartUpNamingFileAndPlace) {
  const fs::path dir = FreshDir("tufton-bad-data");
  fs::copy(fs::path(TUFTON_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
  {
    std::ofstream f(dir / "data" / "scene.json");
    f << R"({"objects": [{"name": "GameRoot", "behaviours": [{"type": "GameRoot", "colorMapping": 3}]}]})";
  }
  Result r = RunProgram("--headless --frames 5 --profile " + dir.string() + " --data " + (dir / "data").string());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("scene.json: /objects/0/behaviours/0/colorMapping: expected a string"), std::string::npos)
      << r.output;
}

TEST(Program, UnknownOptionPointsToHelpWithStatusTwo) {
  Result r = RunProgram("--bogus");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--help"), std::string::npos);
}

TEST(Program, StartUpWarningsCarryThePrefixAndTheLazyPausePanelIsNoError) {
  const fs::path profile = FreshDir("tufton-profile-corrupt");
  {
    std::ofstream f(profile / "settings.json");
    f << "{ not json";
  }
  Result r = RunProgram("--headless --frames 5 --seed 1 --profile " + profile.string());
  EXPECT_EQ(r.status, 0) << r.output;
  std::istringstream lines(r.output);
  std::string line;
  bool sawMove = false;
  const std::regex prefixed(R"(^(warning: |error: )?\[\d\d:\d\d:\d\d:\d\d\d\]\[F\(\d{4,}\)\] )");
  while (std::getline(lines, line)) {
    if (line.find("Settings:Open") != std::string::npos) {
      sawMove = true;
      EXPECT_TRUE(std::regex_search(line, prefixed)) << line;
    }
    EXPECT_EQ(line.find("cannot find a PauseController"), std::string::npos) << line;
  }
  EXPECT_TRUE(sawMove) << r.output;
}

namespace {

// A bot's run ends in game over and leaves through the name-entry panel's menu button,
// which submits its score: the terminal report then shows it on the Challenge board.
TEST(Program, BotRunScoreShowsInTheScoresReport) {
  const fs::path profile = FreshDir("tufton-profile-scores");
  Result before = RunProgram("--scores --profile " + profile.string());
  EXPECT_EQ(before.status, 0);
  EXPECT_NE(before.output.find("No games recorded yet"), std::string::npos) << before.output;
  Result run = RunProgram("--headless --mode challenge --autoplay --autoplay-rounds 1 --seed 5 --frames 3000 --profile " +
                          profile.string());
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_NE(run.output.find("Successfully submitted high score"), std::string::npos) << run.output;
  Result report = RunProgram("--scores --profile " + profile.string());
  ASSERT_EQ(report.status, 0) << report.output;
  std::smatch m;
  const std::string challenge = report.output.substr(0, report.output.find("Insanity leaderboard"));
  EXPECT_TRUE(std::regex_search(challenge, m, std::regex(R"(#1\s+Player\s+[1-9][0-9,]*\s+\d{4}-\d\d-\d\d  <- you)")))
      << report.output;
  EXPECT_NE(report.output.find("Achievements: "), std::string::npos);
  EXPECT_NE(report.output.find(" of 16 unlocked"), std::string::npos);
}

}  // namespace

// The program counts its own allocations, so --stats reports them rather than "not counted".
TEST(Program, StatsAtExitGiveFrameTimesAndAllocations) {
  const fs::path profile = FreshDir("tufton-profile-stats");
  Result r = RunProgram("--headless --frames 30 --seed 1 --mode challenge --autoplay --stats --profile " + profile.string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(stats: 30 frames, frame time median \d+\.\d{3} ms, p99 \d+\.\d{3} ms, )"
                                                     R"(update \d+\.\d %, draw \d+\.\d %, heap allocations per frame \d+\.\d \(median \d+\))")))
      << r.output;
}

// A picture that cannot be written is an error: one line and a failing exit status, never
// "wrote" for bytes that went nowhere.
TEST(Program, AScreenshotThatCannotBeWrittenFailsWithOneLine) {
  const fs::path profile = FreshDir("tufton-profile-full");
  for (const std::string& target : {std::string("/dev/full")}) {
    SCOPED_TRACE(target);
    Result r = RunProgram("--headless --frames 3 --profile " + profile.string() + " --screenshot " + target);
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("wrote " + target), std::string::npos) << r.output;
    size_t lines = 0;
    for (size_t at = r.output.find("cannot write '" + target + "'"); at != std::string::npos;
         at = r.output.find("cannot write '" + target + "'", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << r.output;
  }
}

// A profile folder whose name is longer than the system takes: the game says so and plays.
TEST(Program, AProfileNameTooLongStillStartsAndEndsCleanly) {
  const fs::path base = FreshDir("tufton-profile-long");
  Result r = RunProgram("--headless --frames 5 --profile " + (base / std::string(300, 'p')).string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("filesystem_error"), std::string::npos) << r.output;
}
