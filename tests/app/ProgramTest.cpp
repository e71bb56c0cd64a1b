#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sqlite3.h>
#include <sys/wait.h>

#include <functional>

#include "engine/core/UtcDate.h"
#include "engine/platform/sqlite/SqliteGamesStore.h"
#include "tests/support/TempPath.h"

namespace fs = std::filesystem;

namespace {

// The status is the exit code, or -1 when the program did not exit normally, for instance when a
// signal ended it.
struct Result {
  int status;
  std::string output;
};

// Runs the real program with stdout and stderr together.
Result RunProgram(const std::string& args) {
  // The arguments go to the shell unquoted, so a path containing a space would be split in two.
  const std::string cmd = std::string(TUFTON_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Called only after reading to the end of the output: pclose waits for the child, which could
  // itself be stuck writing to a full pipe. The raw value still has to be decoded into an exit
  // code.
  const int raw = pclose(p);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

// Removing first clears what an earlier run left; a folder that does not exist is no error.
// Callers pass different names, so one test does not empty another's folder.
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
  // Matches a prefix such as "[12:34:56:789][F(0042)] " anywhere in the output; the number in F()
  // needs at least four digits.
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\[\d\d:\d\d:\d\d:\d\d\d\]\[F\(\d{4,}\)\] )"))) << r.output;
  EXPECT_GT(fs::file_size(shot), 100u);
  EXPECT_TRUE(fs::exists(profile / "tufton.log"));
}

TEST(Program, MalformedDataStopsStartUpNamingFileAndPlace) {
  const fs::path dir = FreshDir("tufton-bad-data");
  // Works on a copy, so the data in the source tree stays intact when scene.json is overwritten
  // below.
  fs::copy(fs::path(TUFTON_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
  {
    // The inner block closes the stream, which flushes the text to disk before the program reads
    // it.
    std::ofstream f(dir / "data" / "scene.json");
    // colorMapping holds a number where a string is expected. The path in the message counts from
    // zero, so the first behaviour of the first object is /objects/0/behaviours/0.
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

TEST(Program, ADailyDateAfterTodayIsRefusedWithOneLineAndAPastDayPlays) {
  const int64_t today = eng::utc::DayOfUtcSeconds(static_cast<int64_t>(std::time(nullptr)));
  const struct {
    int64_t day;
    int status;
  } cases[] = {{today + 1, 1}, {eng::utc::DaysFromCivil(9999, 12, 31), 1}, {today - 1, 0}, {today - 400, 0}};
  const fs::path profile = FreshDir("tufton-profile-date");
  for (const auto& c : cases) {
    const std::string date = eng::utc::FormatDate(c.day);
    SCOPED_TRACE(date);
    const Result r = RunProgram("--headless --frames 30 --date " + date + " --profile " + profile.string());
    EXPECT_EQ(r.status, c.status) << r.output;
    if (c.status == 0) continue;
    EXPECT_EQ(r.output, "tufton: --date " + date + " is after today (" + eng::utc::FormatDate(today) +
                            " UTC): that day's run is not out yet\n");
  }
}

TEST(Program, StartUpWarningsCarryThePrefixAndTheLazyPausePanelIsNoError) {
  const fs::path profile = FreshDir("tufton-profile-corrupt");
  {
    // Unparsable settings must produce a log line but not stop the program, hence the expected
    // status 0.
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
  // Without this check the loop would also pass when no Settings:Open line was printed at all.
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
  EXPECT_NE(report.output.find(" of 18 unlocked"), std::string::npos);
}

}  // namespace

// The program counts its own allocations, so --stats reports them rather than "not counted".
TEST(Program, StatsAtExitGiveFrameTimesAndAllocations) {
  const fs::path profile = FreshDir("tufton-profile-stats");
  Result r = RunProgram("--headless --frames 30 --seed 1 --mode challenge --autoplay --stats --profile " + profile.string());
  EXPECT_EQ(r.status, 0) << r.output;
  // The two raw strings join into one pattern. Its 30 frames must agree with --frames above, and
  // the allocation figures must be digits.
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

namespace {

// Every name under `dir` with its kind and, for a file, its size and a hash of its bytes.
std::string FolderSnapshot(const fs::path& dir) {
  std::string out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const auto st = fs::symlink_status(e.path());
    out += e.path().lexically_relative(dir).string() + ": ";
    if (fs::is_directory(st)) out += "folder";
    else if (fs::is_fifo(st)) out += "fifo";
    else if (fs::is_regular_file(st)) {
      std::ifstream in(e.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      out += std::to_string(bytes.size()) + " bytes " + std::to_string(std::hash<std::string>()(bytes));
    } else out += "other";
    out += "\n";
  }
  return out;
}

void Sql(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(h);
}

}  // namespace

// --scores only prints: whatever state the games store is in (damaged, a newer version's,
// an older schema, not a file at all), not one file of the profile is made, moved or changed.
TEST(Program, TheScoresReportNeverChangesAFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& db)> make;
    bool readable;
  };
  const Case cases[] = {
      {"an older schema",
       [](const fs::path& db) {
         Sql(db, "CREATE TABLE profile (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                 "CREATE TABLE scores (board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
                 " submitted_at INTEGER NOT NULL, PRIMARY KEY (board, player));"
                 "CREATE TABLE achievements (id TEXT PRIMARY KEY, percent REAL NOT NULL,"
                 " completed INTEGER NOT NULL DEFAULT 0, unlocked_at INTEGER NOT NULL DEFAULT 0);"
                 "INSERT INTO scores VALUES ('tufton.leaderboard.challenge', 'Old Timer', 4321, 1700000000);"
                 "PRAGMA user_version = 1;");
       },
       true},
      {"a newer version's", [](const fs::path& db) { Sql(db, "CREATE TABLE t(x); PRAGMA user_version = 99;"); }, false},
      {"damaged",
       [](const fs::path& db) {
         {
           eng::SqliteGamesStore s;
           ASSERT_TRUE(s.Open(db.string()));
           for (int i = 0; i < 200; ++i) s.SubmitScore("tufton.leaderboard.challenge", "p" + std::to_string(i), i, 1);
         }
         std::fstream io(db, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096 + 10);
         const std::string junk(4096, '\x5a');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       },
       true},
      {"a folder", [](const fs::path& db) { fs::create_directories(db / "inside"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path profile = FreshDir("tufton-profile-scores-only");
    c.make(profile / "games.db");
    const std::string before = FolderSnapshot(profile);
    Result r = RunProgram("--scores --profile " + profile.string());
    EXPECT_EQ(FolderSnapshot(profile), before) << r.output;
    EXPECT_EQ(r.status, c.readable ? 0 : 1) << r.output;
    if (c.readable) { EXPECT_NE(r.output.find("leaderboard"), std::string::npos) << r.output; }
  }
}
