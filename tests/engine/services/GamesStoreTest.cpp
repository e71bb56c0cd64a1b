// The local games service's store against real SQLite files: bests kept across restarts,
// names stored as typed, damaged files set aside, the schema's migration, a folder it may
// not write, and a process killed in the middle of writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/services/GamesStore.h"
#include "engine/services/LocalGamesService.h"
#include "tests/support/LogCapture.h"

using eng::GamesStore;
namespace fs = std::filesystem;

namespace {

struct StoreTest : ::testing::Test {
  fs::path dir;
  std::string file;
  LogCapture log;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tufton-store-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "games.db").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Intact(const std::string& path) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
         sqlite3_step(s) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
  }
};

TEST_F(StoreTest, EachPlayersBestPerBoardSurvivesARestart) {
  {
    GamesStore s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_TRUE(s.SubmitScore("c", "Ann", 500, 10));
    EXPECT_TRUE(s.SubmitScore("c", "Ann", 300, 11));  // worse: the best stays
    EXPECT_TRUE(s.SubmitScore("c", "Ann", 500, 12));  // the same run again adds nothing
    EXPECT_TRUE(s.SubmitScore("c", "Bob", 700, 13));
    EXPECT_TRUE(s.SubmitScore("i", "Ann", 90, 14));
    EXPECT_TRUE(s.ReportProgress("a.one", 100, 20));
    EXPECT_TRUE(s.ReportProgress("a.one", 100, 25));  // unlocked once, at the first time
    EXPECT_TRUE(s.ReportProgress("a.two", 40, 21));
    EXPECT_TRUE(s.ReportProgress("a.two", 10, 22));  // progress never goes back
  }
  GamesStore s;
  ASSERT_TRUE(s.Open(file));
  EXPECT_TRUE(s.movedAsideTo().empty());
  EXPECT_EQ(s.RowCount("c"), 2);
  const auto top = s.Top("c", 50);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].playerName, "Bob");
  EXPECT_EQ(top[1].playerName, "Ann");
  EXPECT_EQ(top[1].score, 500);
  EXPECT_EQ(top[1].submittedAt, 10);
  EXPECT_EQ(s.EntryOf("c", "Ann")->rank, 2);
  EXPECT_EQ(s.Top("i", 50).size(), 1u);
  const auto records = s.Achievements();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].completed);
  EXPECT_EQ(records[0].unlockedAt, 20);
  EXPECT_FALSE(records[1].completed);
  EXPECT_EQ(records[1].percentCompleted, 40);
}

TEST_F(StoreTest, NamesAreStoredExactlyAsTyped) {
  const std::string names[] = {"Robert'); DROP TABLE scores;--", "\" OR 1=1 --", "Zoë 羊 🐑", "a\\b%_"};
  {
    GamesStore s;
    ASSERT_TRUE(s.Open(file));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_TRUE(s.SubmitScore("c", names[i], 100 + i, 1));
    ASSERT_TRUE(s.SetLocalName(names[0]));
  }
  GamesStore s;
  ASSERT_TRUE(s.Open(file));
  EXPECT_EQ(s.LocalName().value_or(""), names[0]);
  ASSERT_EQ(s.RowCount("c"), static_cast<int64_t>(std::size(names)));
  for (const auto& n : names) EXPECT_TRUE(s.EntryOf("c", n).has_value()) << n;
}

TEST_F(StoreTest, AnUnusableFileIsMovedAsideAndANewStoreWorks) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  const Case cases[] = {
      {"not a database", [](const std::string& f) { std::ofstream(f) << "my shopping list"; }},
      {"damaged pages",
       [](const std::string& f) {
         {
           GamesStore s;
           s.Open(f);
           for (int i = 0; i < 200; ++i) s.SubmitScore("c", "p" + std::to_string(i), i, 1);
         }
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096 + 10);
         const std::string junk(4096, '\x5a');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      {"from a newer program",
       [](const std::string& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE t(x); PRAGMA user_version = 99;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    c.spoil(file);
    const std::string before = ReadAll(file);
    log.lines.clear();
    GamesStore s;
    ASSERT_TRUE(s.Open(file));
    ASSERT_FALSE(s.movedAsideTo().empty());
    EXPECT_EQ(ReadAll(s.movedAsideTo()), before);  // kept, byte for byte
    EXPECT_TRUE(log.Contains("moved it aside to " + s.movedAsideTo()));
    EXPECT_TRUE(s.SubmitScore("c", "Ann", 5, 1));
    EXPECT_EQ(s.RowCount("c"), 1);
  }
}

TEST_F(StoreTest, AnOlderSchemaIsMigratedKeepingItsRows) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string error;
    ASSERT_TRUE(GamesStore::Migrate(db, 0, 1, error)) << error;
    sqlite3_exec(db, "INSERT INTO scores VALUES ('c', 'Old', 42, 7)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  GamesStore s;
  ASSERT_TRUE(s.Open(file));
  EXPECT_TRUE(s.movedAsideTo().empty());
  EXPECT_EQ(s.EntryOf("c", "Old")->score, 42);
  s.Close();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), GamesStore::cSchemaVersion);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// In a child that is not the superuser (for whom no folder is read-only), so that the
// folder's permissions really apply.
TEST_F(StoreTest, AReadOnlyFolderFailsTheSignInWithALogLine) {
  const fs::path ro = dir / "ro";
  fs::create_directories(ro);
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir, fs::perms::all);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    LogCapture childLog;
    eng::LocalGamesService service((ro / "games.db").string());
    bool answered = false, signedIn = true;
    service.Authenticate([&](bool ok) {
      answered = true;
      signedIn = ok;
    });
    if (answered) _exit(4);  // never inside the call
    service.Pump();
    const bool logged = childLog.Contains("cannot open") && childLog.Contains("playing signed out");
    _exit(answered && !signedIn && !service.IsAuthenticated() && logged ? 0 : 5);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(ro / "games.db"));
}

// A writer killed without warning after a number of commits: the file opens as it is,
// undamaged, with every score committed before the kill.
TEST_F(StoreTest, KillingAWriterAtAnyMomentLeavesAReadableStore) {
  for (int commitsBeforeKill : {1, 37, 160}) {
    SCOPED_TRACE(commitsBeforeKill);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      GamesStore s;
      if (!s.Open(file)) _exit(2);
      for (int i = 1;; ++i) {
        s.SubmitScore("c", "p" + std::to_string(i % 50), i, i);
        s.ReportProgress("a" + std::to_string(i % 16), i % 101, i);
        if (i == commitsBeforeKill) (void)!write(pipefd[1], "k", 1);  // and it goes on writing
      }
    }
    close(pipefd[1]);
    char c = 0;
    ASSERT_EQ(read(pipefd[0], &c, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipefd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    GamesStore s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_TRUE(s.movedAsideTo().empty());
    ASSERT_FALSE(s.Top("c", 1).empty());
    EXPECT_GE(s.Top("c", 1)[0].score, commitsBeforeKill);
    s.Close();
    EXPECT_TRUE(Intact(file));
  }
}

}  // namespace
