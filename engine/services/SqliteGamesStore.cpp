#include "engine/services/SqliteGamesStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/StoreFile.h"
#include "engine/store/UserPaths.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// One prepared statement; values go in through Bind only.
class Stmt {
 public:
  // A failed prepare leaves s_ null. Bind then does nothing and Step returns SQLITE_ERROR, so a
  // chain of calls needs only one check at its end.
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return s_ != nullptr; }
  Stmt& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be gone by the time of
    // Step. Parameters count from 1, result columns from 0.
    if (s_) sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Bind(int i, int64_t v) {
    if (s_) sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& Bind(int i, double v) {
    if (s_) sqlite3_bind_double(s_, i, v);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // For statements that return no rows; a row counts as failure here.
  bool Run() { return Step() == SQLITE_DONE; }
  // The column readers are valid only after Step has returned SQLITE_ROW.
  int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
  double Real(int c) const { return sqlite3_column_double(s_, c); }
  std::string Text(int c) const {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. SQL NULL becomes an empty string.
    const unsigned char* t = sqlite3_column_text(s_, c);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s_, c)))
             : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// A write transaction: rolled back unless committed.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not halfway through the changes.
  explicit Transaction(sqlite3* db) : db_(db) { ok_ = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
  ~Transaction() {
    if (ok_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool ok() const { return ok_; }
  bool Commit() {
    done_ = true;
    return ok_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }

 private:
  sqlite3* db_;
  bool ok_ = false, done_ = false;
};

// Each step takes the schema from version i to i + 1.
const char* const kMigrations[] = {
    // 1: the local profile, the best score of each player on each board, achievements.
    "CREATE TABLE profile (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE scores (board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
    " submitted_at INTEGER NOT NULL, PRIMARY KEY (board, player));"
    "CREATE TABLE achievements (id TEXT PRIMARY KEY, percent REAL NOT NULL,"
    " completed INTEGER NOT NULL DEFAULT 0, unlocked_at INTEGER NOT NULL DEFAULT 0);",
    // 2: boards are read best first.
    "CREATE INDEX scores_by_rank ON scores (board, score DESC, submitted_at);",
};
// A new step needs cSchemaVersion raised with it. Changing an existing step does nothing for files
// already past it, since Migrate starts at the file's own version.
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == SqliteGamesStore::cSchemaVersion);

}  // namespace

SqliteGamesStore::~SqliteGamesStore() { Close(); }

void SqliteGamesStore::Close() {
  // The v2 close accepts a handle with unfinished statements and frees it once they are finalized.
  // OpenFile relies on this: it calls Close while its local Stmt still exists.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteGamesStore::Exec(const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  // SQLite allocates the message, so it is copied before being freed. `error` is left alone on
  // success.
  error = msg ? msg : sqlite3_errmsg(db_);
  sqlite3_free(msg);
  return false;
}

// From 0 to 2 it runs kMigrations[0] and sets version 1, then kMigrations[1] and sets version 2.
// With `from` equal to `to` it does nothing and succeeds. `from` must not be negative, nor `to`
// above the number of steps.
bool SqliteGamesStore::Migrate(sqlite3* db, int from, int to, std::string& error) {
  for (int v = from; v < to; ++v) {
    Transaction tx(db);
    if (!tx.ok()) {
      error = sqlite3_errmsg(db);
      return false;
    }
    char* msg = nullptr;
    const std::string bump = "PRAGMA user_version = " + std::to_string(v + 1);
    if (sqlite3_exec(db, kMigrations[v], nullptr, nullptr, &msg) != SQLITE_OK ||
        sqlite3_exec(db, bump.c_str(), nullptr, nullptr, &msg) != SQLITE_OK || !tx.Commit()) {
      error = "schema step " + std::to_string(v + 1) + ": " + (msg ? msg : sqlite3_errmsg(db));
      sqlite3_free(msg);
      return false;
    }
  }
  return true;
}

// Opens path_ and makes it current. `unusableFile` says the file itself is at fault
// (not a database, damaged, unreadable, too new): moving it aside would help.
bool SqliteGamesStore::OpenFile(std::string& why, bool& unusableFile) {
  unusableFile = false;
  struct stat st {};
  const bool existed = ::lstat(path_.c_str(), &st) == 0;
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // An existing file we may not open is set aside like a damaged one; a missing one
    // that cannot be made means the folder is closed to us.
    unusableFile = existed && access(path_.c_str(), R_OK | W_OK) != 0;
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  auto fileFault = [&](int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_PERM ||
           (primary == SQLITE_CANTOPEN && existed);
  };
  int version = 0;
  {
    Stmt check(db_, "PRAGMA quick_check");
    const int rc = check.ok() ? check.Step() : sqlite3_errcode(db_);
    if (rc != SQLITE_ROW || check.Text(0) != "ok") {
      why = rc == SQLITE_ROW ? "integrity check: " + check.Text(0) : sqlite3_errmsg(db_);
      unusableFile = rc == SQLITE_ROW || fileFault(rc);
      Close();
      return false;
    }
  }
  {
    Stmt v(db_, "PRAGMA user_version");
    if (v.Step() != SQLITE_ROW) {
      why = sqlite3_errmsg(db_);
      Close();
      return false;
    }
    version = static_cast<int>(v.Int(0));
  }
  if (version > cSchemaVersion || version < 0) {
    why = "schema version " + std::to_string(version) + " is newer than this program's " + std::to_string(cSchemaVersion);
    unusableFile = true;
    Close();
    return false;
  }
  {
    // WAL: a write is appended and committed atomically, so a kill at any moment leaves
    // the last committed state readable. FULL syncs each commit.
    Stmt wal(db_, "PRAGMA journal_mode = WAL");
    const int rc = wal.Step();
    if (rc != SQLITE_ROW || wal.Text(0) != "wal") {
      why = rc == SQLITE_ROW ? "cannot use a WAL journal here" : sqlite3_errmsg(db_);
      unusableFile = rc != SQLITE_ROW && fileFault(rc);
      Close();
      return false;
    }
  }
  std::string error;
  if (!Exec("PRAGMA synchronous = FULL", error) || !Migrate(db_, version, cSchemaVersion, error)) {
    why = error;
    unusableFile = fileFault(sqlite3_extended_errcode(db_));
    Close();
    return false;
  }
  return true;
}

bool SqliteGamesStore::Failed() {
  lastError_ = db_ ? sqlite3_errmsg(db_) : "the games store is not open";
  return false;
}

bool SqliteGamesStore::Open(const std::string& path) {
  Close();
  path_ = path;
  lastError_.clear();
  openRefused_ = false;
  // The journal files belong to the database, so they go aside with it.
  const bool ok = OpenStoreFile(
      path,
      [this](std::string& why, bool& unusable) {
        if (OpenFile(why, unusable)) return true;
        lastError_ = why;
        return false;
      },
      {"-wal", "-shm"}, movedAside_);
  if (ok) lastError_.clear();
  else if (lastError_.empty()) lastError_ = "its folder cannot be made";
  return ok;
}

std::optional<std::string> SqliteGamesStore::LocalName() {
  lastError_.clear();
  if (!db_) return Failed(), std::nullopt;
  Stmt s(db_, "SELECT value FROM profile WHERE key = 'display_name'");
  const int rc = s.Step();
  if (rc == SQLITE_ROW) return s.Text(0);
  if (rc != SQLITE_DONE) Failed();
  return std::nullopt;
}

bool SqliteGamesStore::SetLocalName(const std::string& name) {
  lastError_.clear();
  if (!db_) return Failed();
  Transaction tx(db_);
  Stmt s(db_, "INSERT INTO profile (key, value) VALUES ('display_name', ?1)"
              " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  return (tx.ok() && s.Bind(1, name).Run() && tx.Commit()) || Failed();
}

bool SqliteGamesStore::SubmitScore(const std::string& board, const std::string& player, int64_t score, int64_t when) {
  lastError_.clear();
  if (!db_) return Failed();
  Transaction tx(db_);
  Stmt s(db_, "INSERT INTO scores (board, player, score, submitted_at) VALUES (?1, ?2, ?3, ?4)"
              " ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, submitted_at = excluded.submitted_at"
              " WHERE excluded.score > scores.score");
  return (tx.ok() && s.Bind(1, board).Bind(2, player).Bind(3, score).Bind(4, when).Run() && tx.Commit()) || Failed();
}

std::vector<LeaderboardEntry> SqliteGamesStore::Top(const std::string& board, int count) {
  std::vector<LeaderboardEntry> out;
  lastError_.clear();
  if (!db_) return Failed(), out;
  Stmt s(db_, "SELECT player, score, submitted_at FROM scores WHERE board = ?1"
              " ORDER BY score DESC, submitted_at ASC, player ASC LIMIT ?2");
  s.Bind(1, board).Bind(2, static_cast<int64_t>(count));
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    LeaderboardEntry e;
    e.rank = static_cast<int>(out.size()) + 1;
    e.playerName = s.Text(0);
    e.score = s.Int(1);
    e.submittedAt = s.Int(2);
    out.push_back(e);
  }
  if (rc != SQLITE_DONE) return Failed(), std::vector<LeaderboardEntry>{};
  return out;
}

std::optional<LeaderboardEntry> SqliteGamesStore::EntryOf(const std::string& board, const std::string& player) {
  lastError_.clear();
  if (!db_) return Failed(), std::nullopt;
  // The rank counts everyone ahead in the board's own order.
  Stmt s(db_, "SELECT me.score, me.submitted_at, (SELECT COUNT(*) FROM scores o WHERE o.board = me.board AND"
              " (o.score > me.score OR (o.score = me.score AND (o.submitted_at < me.submitted_at OR"
              " (o.submitted_at = me.submitted_at AND o.player < me.player))))) + 1"
              " FROM scores me WHERE me.board = ?1 AND me.player = ?2");
  s.Bind(1, board).Bind(2, player);
  if (const int rc = s.Step(); rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) Failed();
    return std::nullopt;
  }
  LeaderboardEntry e;
  e.playerName = player;
  e.score = s.Int(0);
  e.submittedAt = s.Int(1);
  e.rank = static_cast<int>(s.Int(2));
  return e;
}

int64_t SqliteGamesStore::RowCount(const std::string& board) {
  if (!db_) return 0;
  Stmt s(db_, "SELECT COUNT(*) FROM scores WHERE board = ?1");
  s.Bind(1, board);
  // A failed read also gives 0, just like an empty board.
  return s.Step() == SQLITE_ROW ? s.Int(0) : 0;
}

bool SqliteGamesStore::ReportProgress(const std::string& id, double percent, int64_t when) {
  lastError_.clear();
  if (!db_) return Failed();
  if (!(percent >= 0)) percent = 0;  // NaN too
  if (percent > 100) percent = 100;
  Transaction tx(db_);
  Stmt s(db_, "INSERT INTO achievements (id, percent, completed, unlocked_at) VALUES (?1, ?2, ?2 >= 100,"
              " CASE WHEN ?2 >= 100 THEN ?3 ELSE 0 END)"
              " ON CONFLICT (id) DO UPDATE SET percent = MAX(percent, excluded.percent),"
              " unlocked_at = CASE WHEN completed THEN unlocked_at ELSE excluded.unlocked_at END,"
              " completed = completed OR excluded.completed");
  return (tx.ok() && s.Bind(1, id).Bind(2, percent).Bind(3, when).Run() && tx.Commit()) || Failed();
}

std::vector<AchievementRecord> SqliteGamesStore::Achievements() {
  std::vector<AchievementRecord> out;
  lastError_.clear();
  if (!db_) return Failed(), out;
  Stmt s(db_, "SELECT id, percent, completed, unlocked_at FROM achievements ORDER BY id");
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    AchievementRecord r;
    r.id = s.Text(0);
    r.percentCompleted = s.Real(1);
    r.completed = s.Int(2) != 0;
    r.unlockedAt = s.Int(3);
    out.push_back(r);
  }
  if (rc != SQLITE_DONE) return Failed(), std::vector<AchievementRecord>{};
  return out;
}

}  // namespace eng
