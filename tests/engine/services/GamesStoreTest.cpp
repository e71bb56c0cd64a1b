// The local games service's stores (SQLite, and the JSON file the browser build uses)
// against real files: bests kept across restarts, names stored as typed, damaged files set
// aside, the schema's migration, a folder it may not write, and a process killed in the
// middle of writing. Both backends pass the same cases.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/services/FileGamesStore.h"
#include "engine/services/GamesStore.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/SqliteGamesStore.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename S>
void FillWithScores(const std::string& f) {
  S s;
  s.Open(f);
  for (int i = 0; i < 200; ++i) s.SubmitScore("c", "p" + std::to_string(i), i, 1);
}

// What differs between the backends: how a file of theirs is spoiled and checked.
struct SqliteBackend {
  using Store = eng::SqliteGamesStore;
  static void Damage(const std::string& f) {
    FillWithScores<Store>(f);
    std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(4096 + 10);
    const std::string junk(4096, '\x5a');
    io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  static void MakeNewer(const std::string& f) {
    sqlite3* db = nullptr;
    sqlite3_open(f.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); PRAGMA user_version = 99;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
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

struct FileBackend {
  using Store = eng::FileGamesStore;
  static void Damage(const std::string& f) {  // cut short, as a full disk might leave it
    FillWithScores<Store>(f);
    fs::resize_file(f, fs::file_size(f) / 2);
  }
  static void MakeNewer(const std::string& f) {
    std::ofstream(f) << R"({"version": 99, "boards": {}, "achievements": [], "friends": []})";
  }
  static bool Intact(const std::string& path) {
    const auto doc = nlohmann::json::parse(ReadAll(path), nullptr, false);
    return doc.is_object() && doc.value("version", 0) == Store::cFormatVersion;
  }
};

template <typename Backend>
struct StoreTest : ::testing::Test {
  using Store = typename Backend::Store;
  fs::path dir;
  std::string file;
  LogCapture log;
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("tufton-store-" + std::to_string(getpid()) + "-" + Store::cFileName + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / Store::cFileName).string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
};

using Backends = ::testing::Types<SqliteBackend, FileBackend>;
struct BackendName {
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, SqliteBackend> ? "Sqlite" : "File";
  }
};
TYPED_TEST_SUITE(StoreTest, Backends, BackendName);

TYPED_TEST(StoreTest, EachPlayersBestPerBoardSurvivesARestart) {
  {
    typename TestFixture::Store s;
    ASSERT_TRUE(s.Open(this->file));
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
  typename TestFixture::Store s;
  ASSERT_TRUE(s.Open(this->file));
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

TYPED_TEST(StoreTest, NamesAreStoredExactlyAsTyped) {
  const std::string names[] = {"Robert'); DROP TABLE scores;--", "\" OR 1=1 --", "Zoë 羊 🐑", "a\\b%_"};
  {
    typename TestFixture::Store s;
    ASSERT_TRUE(s.Open(this->file));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_TRUE(s.SubmitScore("c", names[i], 100 + i, 1));
    ASSERT_TRUE(s.SetLocalName(names[0]));
  }
  typename TestFixture::Store s;
  ASSERT_TRUE(s.Open(this->file));
  EXPECT_EQ(s.LocalName().value_or(""), names[0]);
  ASSERT_EQ(s.RowCount("c"), static_cast<int64_t>(std::size(names)));
  for (const auto& n : names) EXPECT_TRUE(s.EntryOf("c", n).has_value()) << n;
}

TYPED_TEST(StoreTest, AnUnusableFileIsMovedAsideAndANewStoreWorks) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  const Case cases[] = {
      {"not a database", [](const std::string& f) { std::ofstream(f) << "my shopping list"; }},
      {"damaged", TypeParam::Damage},
      {"from a newer program", TypeParam::MakeNewer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(this->dir)) fs::remove(e.path());
    c.spoil(this->file);
    const std::string before = ReadAll(this->file);
    this->log.lines.clear();
    typename TestFixture::Store s;
    ASSERT_TRUE(s.Open(this->file));
    ASSERT_FALSE(s.movedAsideTo().empty());
    EXPECT_EQ(ReadAll(s.movedAsideTo()), before);  // kept, byte for byte
    EXPECT_TRUE(this->log.Contains("moved it aside to " + s.movedAsideTo()));
    EXPECT_TRUE(s.SubmitScore("c", "Ann", 5, 1));
    EXPECT_EQ(s.RowCount("c"), 1);
  }
}

// In a child that is not the superuser (for whom no folder is read-only), so that the
// folder's permissions really apply.
TYPED_TEST(StoreTest, AReadOnlyFolderFailsTheSignInWithALogLine) {
  const fs::path ro = this->dir / "ro";
  fs::create_directories(ro);
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(this->dir, fs::perms::all);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    LogCapture childLog;
    typename TestFixture::Store store;
    if (store.Open((ro / TestFixture::Store::cFileName).string()) || !childLog.Contains("cannot open")) _exit(6);
    // The service over the store this build chose says so and plays signed out.
    eng::LocalGamesService service((ro / eng::GamesStore::cFileName).string());
    bool answered = false, signedIn = true;
    service.Authenticate([&](const eng::ServiceResult& r) {
      answered = true;
      signedIn = r.ok();
    });
    if (answered) _exit(4);  // never inside the call
    service.WaitIdle();
    service.Pump();
    const bool logged = childLog.Contains("cannot open") && childLog.Contains("playing signed out");
    _exit(answered && !signedIn && !service.IsAuthenticated() && logged ? 0 : 5);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(ro / TestFixture::Store::cFileName));
}

// A writer killed without warning after a number of commits: the file opens as it is,
// undamaged, with every score committed before the kill.
TYPED_TEST(StoreTest, KillingAWriterAtAnyMomentLeavesAReadableStore) {
  for (int commitsBeforeKill : {1, 37, 160}) {
    SCOPED_TRACE(commitsBeforeKill);
    for (const auto& e : fs::directory_iterator(this->dir)) fs::remove(e.path());
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      typename TestFixture::Store s;
      if (!s.Open(this->file)) _exit(2);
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
    typename TestFixture::Store s;
    ASSERT_TRUE(s.Open(this->file));
    EXPECT_TRUE(s.movedAsideTo().empty());
    ASSERT_FALSE(s.Top("c", 1).empty());
    EXPECT_GE(s.Top("c", 1)[0].score, commitsBeforeKill);
    s.Close();
    EXPECT_TRUE(TypeParam::Intact(this->file));
  }
}

using SqliteStoreTest = StoreTest<SqliteBackend>;

TEST_F(SqliteStoreTest, AnOlderSchemaIsMigratedKeepingItsRows) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string error;
    ASSERT_TRUE(eng::SqliteGamesStore::Migrate(db, 0, 1, error)) << error;
    sqlite3_exec(db, "INSERT INTO scores VALUES ('c', 'Old', 42, 7)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  eng::SqliteGamesStore s;
  ASSERT_TRUE(s.Open(this->file));
  EXPECT_TRUE(s.movedAsideTo().empty());
  EXPECT_EQ(s.EntryOf("c", "Old")->score, 42);
  s.Close();
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), eng::SqliteGamesStore::cSchemaVersion);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace
