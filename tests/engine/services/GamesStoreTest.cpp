// The local games service's stores (SQLite, and the JSON file the browser build uses)
// against real files: bests kept across restarts, names stored as typed, damaged files set
// aside, the schema's migration, a folder it may not write, and a process killed in the
// middle of writing. Both backends pass the same cases.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/services/FileGamesStore.h"
#include "engine/services/GamesStore.h"
#include "engine/services/LocalGamesService.h"
#include "engine/platform/sqlite/SqliteGamesStore.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they lie on disk, so two results can be compared byte for byte. A
// file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two hundred different players give two hundred rows, enough for a file that can be spoiled well
// past its beginning. The store is local, so it is gone before the caller touches the file.
template <typename S>
void FillWithScores(const std::string& f) {
  S s;
  s.Open(f);
  for (int i = 0; i < 200; ++i) s.SubmitScore("c", "p" + std::to_string(i), i, 1);
}

// What is at a path, for telling whether it was touched: its kind, and a plain file's bytes.
std::string Snapshot(const fs::path& p) {
  const auto st = fs::symlink_status(p);
  if (fs::is_symlink(st)) return "link to " + fs::read_symlink(p).string();
  if (fs::is_directory(st)) return "folder";
  if (fs::is_fifo(st)) return "fifo";
  if (!fs::exists(st)) return "nothing";
  const std::string bytes = ReadAll(p);
  return "file of " + std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(bytes));
}

enum class Outcome { MovedAside, Salvaged, LeftAsItIs };
struct Spoil {
  const char* name;
  std::function<void(const std::string& file)> make;
  Outcome outcome;
};

// Spoils both backends have: what is at the store's path is no store at all.
std::vector<Spoil> CommonSpoils(const fs::path& dir, std::function<void(const std::string&)> makeNewer) {
  return {
      {"not a store", [](const std::string& f) { std::ofstream(f) << "my shopping list"; }, Outcome::MovedAside},
      {"a folder", [](const std::string& f) { fs::create_directories(fs::path(f) / "inside"); }, Outcome::MovedAside},
      {"a FIFO", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, Outcome::MovedAside},
      {"a link to a store elsewhere",
       [dir](const std::string& f) {
         std::ofstream(dir / "elsewhere") << "someone else's file";
         fs::create_symlink(dir / "elsewhere", f);
       },
       Outcome::MovedAside},
      {"from a newer version", std::move(makeNewer), Outcome::LeftAsItIs},
  };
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
  static std::vector<Spoil> Spoils(const fs::path& dir) {
    auto spoils = CommonSpoils(dir, MakeNewer);
    spoils.push_back({"another program's database with a scores table",
                      [](const std::string& f) {
                        sqlite3* db = nullptr;
                        sqlite3_open(f.c_str(), &db);
                        sqlite3_exec(db, "CREATE TABLE scores(id INTEGER, total REAL); INSERT INTO scores VALUES (1, 2.5);",
                                     nullptr, nullptr, nullptr);
                        sqlite3_close(db);
                      },
                      Outcome::MovedAside});
    spoils.push_back({"damaged but readable", Damage, Outcome::Salvaged});
    spoils.push_back({"a damaged index", DamageIndex, Outcome::Salvaged});
    return spoils;
  }
  // Spoils the board's index alone: every row still reads.
  static void DamageIndex(const std::string& f) {
    FillWithScores<Store>(f);
    sqlite3* db = nullptr;
    sqlite3_open(f.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'scores_by_rank'", -1, &s, nullptr);
    sqlite3_step(s);
    const int page = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>(page - 1) * 4096 + 8);
    const std::string junk(64, '\x11');
    io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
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
  static std::vector<Spoil> Spoils(const fs::path& dir) {
    auto spoils = CommonSpoils(dir, MakeNewer);
    spoils.push_back({"cut short", Damage, Outcome::MovedAside});
    return spoils;
  }
  static bool Intact(const std::string& path) {
    const auto doc = nlohmann::json::parse(ReadAll(path), nullptr, false);
    return doc.is_object() && doc.value("version", 0) == Store::cFormatVersion;
  }
};

// Gives each test an empty folder of its own. A typed test has the same name for both backends, so
// the process id and the store's file name go into the folder's name as well.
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
  // The owner's rights come back before the removal, and errors go into ec, so a failed cleanup
  // does not throw out of the test.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
};

using Backends = ::testing::Types<SqliteBackend, FileBackend>;
struct BackendName {
  // GoogleTest puts this after the suite's name, as in StoreTest/Sqlite, where it would otherwise
  // show a bare index.
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, SqliteBackend> ? "Sqlite" : "File";
  }
};
TYPED_TEST_SUITE(StoreTest, Backends, BackendName);

TYPED_TEST(StoreTest, EachPlayersBestPerBoardSurvivesARestart) {
  {
    // Lives only in this block: the second store below has nothing but the file to read from.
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
  // Four submissions to this board leave two rows, one for each player.
  EXPECT_EQ(s.RowCount("c"), 2);
  const auto top = s.Top("c", 50);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].playerName, "Bob");
  EXPECT_EQ(top[1].playerName, "Ann");
  EXPECT_EQ(top[1].score, 500);
  // Still the time of the first 500: neither the worse run at 11 nor the equal one at 12 touched
  // the row.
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

// A profile folder reached through a link (a home folder moved to another disk) is the
// player's own folder: the store opens there and keeps its scores; only a link in the
// store file's own place is refused.
TYPED_TEST(StoreTest, AStoreInAFolderReachedThroughALinkKeepsItsScores) {
  fs::create_directories(this->dir / "real" / "profile");
  fs::create_directory_symlink(this->dir / "real", this->dir / "home");
  const std::string viaLink = (this->dir / "home" / "profile" / TestFixture::Store::cFileName).string();
  {
    typename TestFixture::Store s;
    ASSERT_TRUE(s.Open(viaLink)) << s.lastError();
    EXPECT_TRUE(s.SubmitScore("c", "Ann", 500, 10));
  }
  for (const std::string& path : {viaLink, (this->dir / "real" / "profile" / TestFixture::Store::cFileName).string()}) {
    typename TestFixture::Store s;
    ASSERT_TRUE(s.Open(path)) << path << ": " << s.lastError();
    EXPECT_TRUE(s.movedAsideTo().empty());
    ASSERT_EQ(s.Top("c", 50).size(), 1u) << path;
  }
  typename TestFixture::Store reader;
  ASSERT_TRUE(reader.OpenForReading(viaLink)) << reader.lastError();
  EXPECT_EQ(reader.Top("c", 50).size(), 1u);
}

TYPED_TEST(StoreTest, EachBoardKeepsItsLastRunAndItsBestAcrossARestart) {
  const std::vector<uint8_t> first{1, 2, 3}, worse(5000, 7), other{0, 255, 9, 61, 0};
  {
    typename TestFixture::Store s;
    ASSERT_TRUE(s.Open(this->file));
    EXPECT_FALSE(s.KeptReplay("c", "last"));
    EXPECT_TRUE(s.KeepReplay("c", 500, first, 10));
    EXPECT_TRUE(s.KeepReplay("c", 300, worse, 11));  // the last run, not the best
    EXPECT_TRUE(s.KeepReplay("i", 90, other, 12));
  }
  typename TestFixture::Store s;
  ASSERT_TRUE(s.Open(this->file));
  EXPECT_EQ(s.KeptReplay("c", "last"), worse);
  EXPECT_EQ(s.KeptReplay("c", "best"), first);
  EXPECT_EQ(s.KeptReplay("i", "last"), other);
  EXPECT_EQ(s.KeptReplay("i", "best"), other);
  EXPECT_FALSE(s.KeptReplay("x", "best"));
  EXPECT_TRUE(s.lastError().empty());
  EXPECT_TRUE(s.KeepReplay("c", 900, other, 13));  // a better run is both
  EXPECT_EQ(s.KeptReplay("c", "best"), other);
  EXPECT_EQ(s.KeptReplay("c", "last"), other);
}

// The names hold what careless SQL would trip over: quotes, a statement end, a comment mark, a
// backslash, the LIKE wildcards, and characters of several UTF-8 bytes.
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
  // Four rows mean that no name was merged with another and that the table outlived the first one.
  ASSERT_EQ(s.RowCount("c"), static_cast<int64_t>(std::size(names)));
  for (const auto& n : names) EXPECT_TRUE(s.EntryOf("c", n).has_value()) << n;
}

// Every kind of file at the store's path that is not a store it can use, and what opening
// does with each: moved aside (never through a link) with a new store made, saved as far as
// it reads, or (a newer version's) left exactly as it is while the open fails for good.
TYPED_TEST(StoreTest, EachUnusableFileIsMovedAsideSalvagedOrLeftAsItIs) {
  for (const Spoil& c : TypeParam::Spoils(this->dir)) {
    SCOPED_TRACE(c.name);
    fs::remove_all(this->dir);
    fs::create_directories(this->dir);
    c.make(this->file);
    const std::string before = Snapshot(this->file);
    const std::string elsewhere = Snapshot(this->dir / "elsewhere");
    this->log.lines.clear();
    typename TestFixture::Store s;
    const bool opened = s.Open(this->file);
    EXPECT_EQ(Snapshot(this->dir / "elsewhere"), elsewhere);  // a link is never followed
    switch (c.outcome) {
      case Outcome::MovedAside:
        ASSERT_TRUE(opened) << s.lastError();
        ASSERT_FALSE(s.movedAsideTo().empty());
        EXPECT_EQ(Snapshot(s.movedAsideTo()), before);  // kept as it was
        EXPECT_EQ(this->log.lines.size(), 1u);
        EXPECT_TRUE(this->log.Contains("moved it aside to " + s.movedAsideTo()));
        EXPECT_TRUE(s.SubmitScore("c", "Ann", 5, 1));
        EXPECT_EQ(s.RowCount("c"), 1);
        break;
      case Outcome::Salvaged:
        ASSERT_TRUE(opened) << s.lastError();
        ASSERT_EQ(this->log.lines.size(), 1u);
        EXPECT_EQ(this->log.lines[0].find('\n'), std::string::npos);  // one line, whatever the check found
        EXPECT_TRUE(this->log.Contains("kept")) << (this->log.lines.empty() ? "" : this->log.lines[0]);
        EXPECT_GT(s.RowCount("c"), 0);
        if (!s.movedAsideTo().empty()) { EXPECT_EQ(Snapshot(s.movedAsideTo()), before); }
        EXPECT_TRUE(s.SubmitScore("c", "Ann", 5, 1));
        break;
      case Outcome::LeftAsItIs:
        EXPECT_FALSE(opened);
        EXPECT_TRUE(s.openRefused());
        EXPECT_NE(s.lastError().find("newer version"), std::string::npos) << s.lastError();
        EXPECT_EQ(Snapshot(this->file), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(this->dir), fs::directory_iterator()), 1);
        break;
    }
  }
}

// The local service over a newer version's store: signed out, one clear line, the file
// untouched, and the sign-in is not asked again.
TYPED_TEST(StoreTest, ANewerVersionsStoreSignsOutWithOneLineAndStaysUntouched) {
  TypeParam::MakeNewer(this->file);
  const std::string before = Snapshot(this->file);
  if (!std::is_same_v<typename TestFixture::Store, eng::GamesStore>) GTEST_SKIP() << "the service uses the other store";
  eng::LocalGamesService service(this->file);
  this->log.lines.clear();
  eng::ServiceResult result;
  service.Authenticate([&](const eng::ServiceResult& r) { result = r; });
  service.WaitIdle();
  service.Pump();
  EXPECT_EQ(result.status, eng::ServiceStatus::Refused);
  EXPECT_FALSE(service.IsAuthenticated());
  ASSERT_EQ(this->log.lines.size(), 1u);
  EXPECT_NE(this->log.lines[0].find("newer version"), std::string::npos) << this->log.lines[0];
  EXPECT_NE(this->log.lines[0].find("playing signed out"), std::string::npos) << this->log.lines[0];
  EXPECT_EQ(Snapshot(this->file), before);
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
    if (store.Open((ro / TestFixture::Store::cFileName).string()) || store.lastError().empty()) _exit(6);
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
    const bool logged = childLog.Count("cannot open the games store") == 1 && childLog.Contains("playing signed out");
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
        // Fifty names take turns with rising scores, so each submission beats that player's last:
        // p1 gets 1, then 51, then 101. The kill can therefore land on an update as well as on an
        // insert.
        s.SubmitScore("c", "p" + std::to_string(i % 50), i, i);
        s.ReportProgress("a" + std::to_string(i % 16), i % 101, i);
        if (i == commitsBeforeKill) (void)!write(pipefd[1], "k", 1);  // and it goes on writing
      }
    }
    // With the parent's write end closed, a child that dies early makes the read below return 0
    // instead of waiting for ever.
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
    // Scores equal the loop counter, and the byte was sent after that score was submitted, so the
    // best one is at least this number.
    EXPECT_GE(s.Top("c", 1)[0].score, commitsBeforeKill);
    s.Close();
    EXPECT_TRUE(TypeParam::Intact(this->file));
  }
}

using SqliteStoreTest = StoreTest<SqliteBackend>;

// Builds a file at schema version 1 with the store's own Migrate, adds a row by hand, then lets
// Open bring it up to date.
TEST_F(SqliteStoreTest, AnOlderSchemaIsMigratedKeepingItsRows) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string error;
    ASSERT_TRUE(eng::SqliteGamesStore::Migrate(db, 0, 1, error)) << error;
    // The values go in by position, so they follow the column order of version 1, whatever later
    // versions add.
    sqlite3_exec(db, "INSERT INTO scores VALUES ('c', 'Old', 42, 7)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  eng::SqliteGamesStore s;
  ASSERT_TRUE(s.Open(this->file));
  EXPECT_TRUE(s.movedAsideTo().empty());
  EXPECT_EQ(s.EntryOf("c", "Old")->score, 42);
  s.Close();
  // Asks the file itself for its version, through a handle of its own, once the store has closed.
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

namespace {

// Two programs starting on a new profile at the same moment, as two real processes: both
// open the one new store, neither re-runs a schema step the other ran, and both scores are
// kept. Many rounds, since the race is a matter of timing.
TEST_F(SqliteStoreTest, TwoFirstStartsAtOnceBothOpenTheOneNewStore) {
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    for (int child = 0; child < 2; ++child) {
      pids[child] = fork();
      ASSERT_GE(pids[child], 0);
      if (pids[child] == 0) {
        close(go[1]);
        char c;
        if (read(go[0], &c, 1) != 0) _exit(2);  // both wait here until the pipe closes
        LogCapture quiet;
        eng::SqliteGamesStore s;
        if (!s.Open(file)) _exit(3);
        if (!s.SubmitScore("c", "start " + std::to_string(child), 100 + child, 1)) _exit(4);
        _exit(0);
      }
    }
    close(go[0]);
    close(go[1]);  // both go
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a start failed: " << WEXITSTATUS(status);
    }
    eng::SqliteGamesStore s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_TRUE(s.movedAsideTo().empty());
    EXPECT_EQ(s.RowCount("c"), 2);
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << "a start set the new store aside";
  }
}

}  // namespace

namespace {

// Asks the service for one thing and takes its answer (the store does the work on its own
// thread; the answer comes at the next pump).
eng::ServiceResult Ask(eng::LocalGamesService& service, const std::function<void(eng::GamesServiceClient::Done)>& ask) {
  eng::ServiceResult result = eng::ServiceResult::Failure(eng::ServiceStatus::TimedOut, "no answer");
  ask([&](const eng::ServiceResult& r) { result = r; });
  service.WaitIdle();
  service.Pump();
  return result;
}

// A store that cannot take a score just now (a read-only file, a full disk) answers so,
// as something to ask again later, and takes the score once it can: the game keeps it in
// memory meanwhile. Each in a child: as another user, for whom a read-only file is one,
// and in a mount namespace of its own holding a small file system that can fill up.
TEST_F(SqliteStoreTest, AStoreThatCannotTakeAScoreNowSaysSoAndTakesItWhenItCan) {
  struct Case {
    const char* name;
    // Makes the store's place; returns the database path (empty: cannot be made here).
    std::function<std::string(const fs::path& dir)> place;
    std::function<void(const std::string& db)> block, unblock;
    bool blockBeforeOpen;  // a read-only file is one when it is opened
  };
  const Case cases[] = {
      {"a read-only file",
       [](const fs::path& folder) {
         if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string();
         return (folder / "ro" / "games.db").string();
       },
       [](const std::string& db) { chmod(db.c_str(), 0444); }, [](const std::string& db) { chmod(db.c_str(), 0644); },
       true},
      {"a full disk",
       [](const fs::path& folder) {
         const fs::path small = folder / "small";
         if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("tmpfs", small.c_str(), "tmpfs", 0, "size=512k") != 0)
           return std::string();
         return (small / "games.db").string();
       },
       [](const std::string& db) {
         // Everything the disk has left goes to a filler file.
         const std::string filler = fs::path(db).parent_path() / "filler";
         const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
         const std::string block(4096, 'f');
         while (write(fd, block.data(), block.size()) > 0) {
         }
         close(fd);
       },
       [](const std::string& db) { unlink((fs::path(db).parent_path() / "filler").c_str()); }, false},
  };
  fs::create_directories(dir / "ro");
  fs::create_directories(dir / "small");
  chown((dir / "ro").c_str(), 65534, 65534);
  fs::permissions(dir, fs::perms::all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string db = c.place(dir);
      if (db.empty()) _exit(99);
      LogCapture quiet;
      {
        eng::SqliteGamesStore first;
        if (!first.Open(db) || !first.SubmitScore("c", "Player", 10, 1)) _exit(4);
      }
      if (c.blockBeforeOpen) c.block(db);
      {
        eng::LocalGamesService service(db);
        service.SetCatalog({}, {{"c", "C", ""}});
        if (!Ask(service, [&](auto done) { service.Authenticate(done); }).ok()) _exit(3);
        if (!c.blockBeforeOpen) c.block(db);
        const eng::ServiceResult refused = Ask(service, [&](auto done) { service.ReportScore(20, "c", done); });
        if (refused.status != eng::ServiceStatus::Unavailable || !refused.retryable()) _exit(5);
        c.unblock(db);
        if (const auto again = Ask(service, [&](auto done) { service.ReportScore(20, "c", done); }); !again.ok()) {
          std::fprintf(stderr, "%s: still not kept: %s\n", c.name, again.message.c_str());
          _exit(6);
        }
      }
      eng::SqliteGamesStore s;
      if (!s.Open(db) || !s.EntryOf("c", "Player") || s.EntryOf("c", "Player")->score != 20) _exit(7);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99) {
      std::printf("(%s: this machine cannot make that here; skipped)\n", c.name);
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// Another program holds the store's write lock for a long while: the game thread's calls
// return at once and it never calls into SQLite itself; the scores asked for meanwhile are
// answered as "not now", and the next one after the lock is gone is kept.
TEST_F(SqliteStoreTest, WhileAnotherProgramHoldsTheLockTheGameThreadNeverCallsTheStore) {
  eng::LocalGamesService service(file);
  service.SetLockstep(false);  // as in the window a person plays
  service.SetCatalog({}, {{"c", "C", ""}});
  ASSERT_TRUE(Ask(service, [&](auto done) { service.Authenticate(done); }).ok());
  int held[2], release[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO profile VALUES ('held', 'yes')", nullptr, nullptr, nullptr) != SQLITE_OK)
      _exit(2);
    (void)!write(held[1], "h", 1);
    char c;
    (void)!read(release[0], &c, 1);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(held[0], &c, 1), 1);
  const int64_t before = eng::SqliteGamesStore::CallsOnThisThread();
  int answers = 0, notNow = 0;
  for (int frame = 0; frame < 20; ++frame) {
    if (frame % 10 == 0)
      service.ReportScore(100 + frame, "c", [&](const eng::ServiceResult& r) {
        ++answers;
        notNow += r.status == eng::ServiceStatus::Unavailable;
      });
    service.Pump();
  }
  EXPECT_EQ(eng::SqliteGamesStore::CallsOnThisThread(), before);
  EXPECT_NE(service.storeThread(), std::this_thread::get_id());
  service.WaitIdle();
  service.Pump();
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(notNow, 2);
  (void)!write(release[1], "r", 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Ask(service, [&](auto done) { service.ReportScore(500, "c", done); }).ok());
  EXPECT_EQ(eng::SqliteGamesStore::CallsOnThisThread(), before);
}

}  // namespace
