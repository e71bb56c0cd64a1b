#include "engine/platform/sqlite/SqliteGamesStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/sqlite/SqliteStmt.h"
#include "engine/services/StoreFile.h"
#include "engine/store/UserPaths.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

using Stmt = SqliteStmt;

// A write transaction: rolled back unless committed.
class Transaction {
 public:
  // `write`: takes the write lock at once (a read transaction otherwise).
  explicit Transaction(sqlite3* db, bool write = true) : db_(db) {
    ok_ = sqlite3_exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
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
    // 3: each board's last run and best run, as replay files.
    "CREATE TABLE replays (board TEXT NOT NULL, kind TEXT NOT NULL, score INTEGER NOT NULL,"
    " kept_at INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY (board, kind));",
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == SqliteGamesStore::cSchemaVersion);

}  // namespace

SqliteGamesStore::~SqliteGamesStore() { Close(); }

void SqliteGamesStore::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteGamesStore::Exec(const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error = msg ? msg : sqlite3_errmsg(db_);
  sqlite3_free(msg);
  return false;
}

bool SqliteGamesStore::Migrate(sqlite3* db, int from, int to, std::string& error) {
  Transaction tx(db);
  if (!tx.ok()) {
    error = sqlite3_errmsg(db);
    return false;
  }
  return RunSteps(db, from, to, error) && (tx.Commit() || (error = sqlite3_errmsg(db), false));
}

bool SqliteGamesStore::RunSteps(sqlite3* db, int from, int to, std::string& error) {
  for (int v = from; v < to; ++v) {
    char* msg = nullptr;
    const std::string bump = "PRAGMA user_version = " + std::to_string(v + 1);
    if (sqlite3_exec(db, kMigrations[v], nullptr, nullptr, &msg) != SQLITE_OK ||
        sqlite3_exec(db, bump.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
      error = "schema step " + std::to_string(v + 1) + ": " + (msg ? msg : sqlite3_errmsg(db));
      sqlite3_free(msg);
      return false;
    }
  }
  return true;
}

namespace {

// Marks a file as this game's store, so another program's SQLite file is told from ours.
constexpr int64_t kApplicationId = 0x54465431;  // "TFT1"

int64_t PragmaInt(sqlite3* db, const char* pragma, bool& ok) {
  Stmt s(db, pragma);
  ok = s.Step() == SQLITE_ROW;
  return ok ? s.Int(0) : 0;
}

bool Busy(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite's waits for a lock another connection holds, on the store's own thread: long
// enough for another start's first-time set-up, short enough that a request still answers
// well within its time-out.
constexpr int kBusyWaitMs = 3000;

}  // namespace

// Opens path_ and makes it current. `unusableFile` says the file itself is at fault
// (not a database, not ours, damaged past saving, unreadable): moving it aside would help.
bool SqliteGamesStore::OpenFile(std::string& why, bool& unusableFile) {
  unusableFile = false;
  // Not a file at all: a folder, a link (never followed), a FIFO (which would hold the open).
  if (const std::string what = NotAFile(path_); !what.empty()) {
    why = "it is " + what + ", not a database";
    unusableFile = true;
    return false;
  }
  struct stat st {};
  const bool existed = ::lstat(path_.c_str(), &st) == 0;
  // Two starts racing on a new profile: the loser of a lock waits for the winner, and the
  // whole open is tried again while the other is still busy setting the file up.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kBusyWaitMs);
  for (;;) {
    int code = SQLITE_OK;
    if (OpenOnce(existed, why, unusableFile, code)) return true;
    Close();
    if (!Busy(code) || std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool SqliteGamesStore::OpenOnce(bool existed, std::string& why, bool& unusableFile, int& code) {
  auto fail = [&](std::string what) {
    code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    why = Log::Printable(what, 300);
    const int primary = code & 0xff;
    unusableFile = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_PERM ||
                   (primary == SQLITE_CANTOPEN && existed && ::access(path_.c_str(), R_OK) != 0);
    return false;
  };
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK)
    return fail(db_ ? sqlite3_errmsg(db_) : "out of memory");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  // A file this user may read but not write opens for reading: its records show, and what
  // is new waits (in the caller's memory) until it can be written.
  readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
  {
    // A newer version's file is told before anything here writes to it (switching the
    // journal rewrites its header); the version is read again inside the write transaction.
    // One read transaction: another start setting the file up commits between two reads
    // otherwise, and tables without their version look like someone else's.
    Transaction snapshot(db_, false);
    bool read = snapshot.ok(), read2 = true;
    const int64_t version = read ? PragmaInt(db_, "PRAGMA user_version", read) : 0;
    const int64_t app = read ? PragmaInt(db_, "PRAGMA application_id", read2) : 0;
    if (!read || !read2) return fail(sqlite3_errmsg(db_));
    if (IsForeign(version, app, read)) {
      why = "it is another program's database";
      unusableFile = true;
      return false;
    }
    if (!read) return fail(sqlite3_errmsg(db_));
    if (version > cSchemaVersion) {
      why = "it was written by a newer version of the game (schema " + std::to_string(version) +
            "; this one reads up to " + std::to_string(cSchemaVersion) + "), so it is left as it is";
      openRefused_ = true;
      return false;
    }
  }
  if (!readOnly_) {
    // WAL: a write is appended and committed atomically, so a kill at any moment leaves
    // the last committed state readable. FULL syncs each commit.
    Stmt wal(db_, "PRAGMA journal_mode = WAL");
    const int rc = wal.Step();
    if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(db_));
    if (wal.Text(0) != "wal") {
      code = SQLITE_CANTOPEN;
      why = "cannot use a WAL journal here";
      return false;
    }
  }
  std::string error;
  if (!Exec("PRAGMA synchronous = FULL", error)) return fail(error);
  {
    Stmt check(db_, "PRAGMA quick_check");
    const int rc = check.ok() ? check.Step() : sqlite3_errcode(db_);
    if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(db_));
    if (check.Text(0) != "ok") {
      // One line however many faults the check lists.
      std::string faults = check.Text(0);
      int more = 0;
      while (check.Step() == SQLITE_ROW) ++more;
      if (more) faults += " (and " + std::to_string(more) + " more)";
      if (readOnly_) return fail("it is damaged (" + faults + ") and cannot be written to mend it");
      if (!Salvage(faults, why)) {
        code = SQLITE_CORRUPT;
        unusableFile = !salvageFailedForNow_;
        return false;
      }
    }
  }
  return Prepare(why, unusableFile, code);
}

// Another program's SQLite file: marked by another program, or holding tables without a
// version of ours (ours has none until its first step runs).
bool SqliteGamesStore::IsForeign(int64_t version, int64_t app, bool& ok) {
  if ((app != 0 && app != kApplicationId) || version < 0) return true;
  if (version != 0) return false;
  Stmt t(db_, "SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'");
  ok = t.Step() == SQLITE_ROW;
  return ok && t.Int(0) > 0;
}

// Reads the schema's version inside the write transaction that brings it up to date, so a
// second start that raced this one sees the version the first one left, never a stale one.
bool SqliteGamesStore::Prepare(std::string& why, bool& unusableFile, int& code) {
  Transaction tx(db_, !readOnly_);
  if (!tx.ok()) {
    code = sqlite3_extended_errcode(db_);
    why = sqlite3_errmsg(db_);
    return false;
  }
  bool ok = true, ok2 = true;
  const int64_t version = PragmaInt(db_, "PRAGMA user_version", ok);
  const int64_t app = PragmaInt(db_, "PRAGMA application_id", ok2);
  ok = ok && ok2;
  if (!ok) {
    code = sqlite3_extended_errcode(db_);
    why = sqlite3_errmsg(db_);
    return false;
  }
  if (IsForeign(version, app, ok)) {
    why = "it is another program's database";
    unusableFile = true;
    return false;
  }
  if (version > cSchemaVersion) {
    // A later version of the game wrote it: its player's records are kept for that version,
    // untouched, and this one plays signed out.
    why = "it was written by a newer version of the game (schema " + std::to_string(version) + "; this one reads up to " +
          std::to_string(cSchemaVersion) + "), so it is left as it is";
    openRefused_ = true;
    return false;
  }
  if (readOnly_) {
    if (version < cSchemaVersion) {
      why = "it is from an earlier version of the game and cannot be written to bring it up to date";
      code = SQLITE_READONLY;
      return false;
    }
    return true;
  }
  std::string error;
  if (!RunSteps(db_, static_cast<int>(version), cSchemaVersion, error) ||
      (app == 0 && !Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str(), error))) {
    code = sqlite3_extended_errcode(db_);
    why = error;
    return false;
  }
  if (!tx.Commit()) {
    code = sqlite3_extended_errcode(db_);
    why = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

// A file that fails its check but still reads: its indexes are rebuilt, or its readable rows
// copied into a new file that takes its place; only what cannot be read is lost, and the
// damaged file is kept aside. False when nothing could be saved (`why` says why).
bool SqliteGamesStore::Salvage(const std::string& faults, std::string& why) {
  salvageFailedForNow_ = false;
  std::string error;
  if (Exec("REINDEX", error)) {
    Stmt again(db_, "PRAGMA quick_check");
    if (again.Step() == SQLITE_ROW && again.Text(0) == "ok") {
      salvaged_ = "rebuilt its damaged indexes; every row was kept";
      Log::Warning("GamesStore:Open: " + path_ + " failed its check (" + Log::Printable(faults, 200) + "); " + salvaged_);
      return true;
    }
  }
  // Row by row, table by table, as far as each reads.
  const std::string fresh = path_ + ".salvage";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((fresh + suffix).c_str());
  sqlite3* out = nullptr;
  auto done = [&](bool ok) {
    if (out) sqlite3_close_v2(out);
    if (!ok)
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((fresh + suffix).c_str());
    return ok;
  };
  if (sqlite3_open_v2(fresh.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    why = "it is damaged (" + faults + ") and no file to save its rows into can be made";
    salvageFailedForNow_ = true;  // the folder, not the file, is at fault
    return done(false);
  }
  bool ok = true;
  const int64_t version = PragmaInt(db_, "PRAGMA user_version", ok);
  if (!ok || version < 1 || version > cSchemaVersion || !Migrate(out, 0, cSchemaVersion, error)) {
    why = "it is damaged (" + Log::Printable(faults, 200) + ") and its rows cannot be read";
    return done(false);
  }
  struct Table {
    const char* name;
    const char* select;
    const char* insert;
    int columns;
    int kept = 0;
  } tables[] = {
      {"profile", "SELECT key, value FROM profile", "INSERT OR IGNORE INTO profile VALUES (?1, ?2)", 2},
      {"scores", "SELECT board, player, score, submitted_at FROM scores",
       "INSERT OR IGNORE INTO scores VALUES (?1, ?2, ?3, ?4)", 4},
      {"achievements", "SELECT id, percent, completed, unlocked_at FROM achievements",
       "INSERT OR IGNORE INTO achievements VALUES (?1, ?2, ?3, ?4)", 4},
  };
  int kept = 0;
  sqlite3_exec(out, "BEGIN", nullptr, nullptr, nullptr);
  for (Table& t : tables) {
    sqlite3_stmt* from = nullptr;
    sqlite3_stmt* to = nullptr;
    if (sqlite3_prepare_v2(db_, t.select, -1, &from, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(out, t.insert, -1, &to, nullptr) == SQLITE_OK) {
      while (sqlite3_step(from) == SQLITE_ROW) {
        for (int c = 0; c < t.columns; ++c) sqlite3_bind_value(to, c + 1, sqlite3_column_value(from, c));
        if (sqlite3_step(to) == SQLITE_DONE) ++t.kept;
        sqlite3_reset(to);
      }
    }
    sqlite3_finalize(from);
    sqlite3_finalize(to);
    kept += t.kept;
  }
  if (sqlite3_exec(out, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK || kept == 0) {
    why = "it is damaged (" + Log::Printable(faults, 200) + ") and no row of it can be read";
    return done(false);
  }
  {
    std::string e;
    sqlite3_exec(out, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str(), nullptr, nullptr, nullptr);
    (void)e;
  }
  sqlite3_close_v2(out);
  out = nullptr;
  // The damaged file goes aside whole, the saved rows take its place.
  Close();
  std::string aside = path_ + ".corrupt-" + std::to_string(std::time(nullptr));
  struct stat st {};
  for (int n = 1; n < 1000 && ::lstat(aside.c_str(), &st) == 0; ++n) aside += "-" + std::to_string(n);
  if (std::rename(path_.c_str(), aside.c_str()) != 0) {
    why = std::string("it is damaged and cannot be moved aside: ") + std::strerror(errno);
    salvageFailedForNow_ = true;
    return done(false);
  }
  for (const char* suffix : {"-wal", "-shm"}) std::rename((path_ + suffix).c_str(), (aside + suffix).c_str());
  if (std::rename(fresh.c_str(), path_.c_str()) != 0) {
    why = std::string("its saved rows cannot be put in its place: ") + std::strerror(errno);
    salvageFailedForNow_ = true;
    return done(false);
  }
  movedAside_ = aside;
  salvaged_ = "kept " + std::to_string(tables[1].kept) + " scores, " + std::to_string(tables[2].kept) +
              " achievement records and " + std::to_string(tables[0].kept) + " profile entries in a new file";
  Log::Warning("GamesStore:Open: " + path_ + " was damaged (" + Log::Printable(faults, 200) + "); " + salvaged_ +
               ", and moved the damaged file aside to " + aside);
  // Open the new file in the damaged one's place.
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
    why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    salvageFailedForNow_ = true;
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  Stmt wal(db_, "PRAGMA journal_mode = WAL");
  wal.Step();
  Exec("PRAGMA synchronous = FULL", error);
  return true;
}

namespace {
thread_local int64_t tCalls = 0;
}  // namespace

int64_t SqliteGamesStore::CallsOnThisThread() { return tCalls; }

bool SqliteGamesStore::BeginWrite() {
  ++tCalls;
  lastError_.clear();
  if (db_ && readOnly_ && ::access(path_.c_str(), W_OK) == 0) {
    // SQLite made the journal files with the file's permissions of the time: they follow
    // the file, or the new connection would read them as read-only still.
    Close();
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0)
      for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path_ + suffix;
        struct stat cs {};
        if (::lstat(companion.c_str(), &cs) == 0 && S_ISREG(cs.st_mode) && cs.st_uid == ::geteuid() &&
            ::access(companion.c_str(), W_OK) != 0)
          ::chmod(companion.c_str(), st.st_mode & 07777);
      }
    const std::string path = path_;
    std::string aside = movedAside_;
    const bool reopened = Open(path);
    movedAside_ = aside;
    if (!reopened) return false;  // lastError() says why
  }
  if (!db_) return Failed();
  return true;
}

bool SqliteGamesStore::Failed() {
  lastError_ = db_ ? sqlite3_errmsg(db_) : "the games store is not open";
  return false;
}

// SQLite's no-follow refuses a link anywhere in the path, but only a link in the file's
// own place is a planted one: a profile folder reached through a link (a home moved to
// another disk) is the player's own, so the folder is named by its real path first.
static std::string InItsRealFolder(const std::string& file) {
  const fs::path p(file);
  std::error_code ec;
  const fs::path folder = fs::canonical(p.has_parent_path() ? p.parent_path() : fs::path("."), ec);
  return ec ? file : (folder / p.filename()).string();
}

bool SqliteGamesStore::Open(const std::string& given) {
  ++tCalls;
  Close();
  const std::string path = InItsRealFolder(given);
  path_ = path;
  lastError_.clear();
  salvaged_.clear();
  openRefused_ = false;
  readOnly_ = false;
  // The journal files belong to the database, so they go aside with it.
  std::string why;
  const bool ok = OpenStoreFile(
      path, [this](std::string& w, bool& unusable) { return OpenFile(w, unusable); }, {"-wal", "-shm"}, movedAside_, why);
  if (!ok) {
    Close();
    lastError_ = why;
  }
  return ok;
}

bool SqliteGamesStore::OpenForReading(const std::string& given) {
  ++tCalls;
  Close();
  const std::string path = InItsRealFolder(given);
  path_ = path;
  lastError_.clear();
  openRefused_ = false;
  readOnly_ = true;
  if (const std::string what = NotAFile(path); !what.empty()) {
    lastError_ = "it is " + what + ", not a database";
    return false;
  }
  // mode=ro: nothing is written, moved, mended or brought up to date. With no journal
  // beside it (the game closed cleanly), the file is read as immutable, so not even the
  // WAL's shared-memory file is made; a journal a killed run left is read as it is.
  struct stat st {};
  const bool journal = ::lstat((path + "-wal").c_str(), &st) == 0;
  std::string uri = "file:";
  for (const char c : path) {
    // A path is a URI here: the characters that mean something in one are spelled out.
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[static_cast<unsigned char>(c) >> 4];
      uri += hex[c & 15];
    } else {
      uri += c;
    }
  }
  uri += journal ? "?mode=ro" : "?mode=ro&immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK)
    return Failed(), Close(), false;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  bool ok = true;
  const int64_t version = PragmaInt(db_, "PRAGMA user_version", ok);
  if (!ok) return Failed(), Close(), false;
  if (version > cSchemaVersion) {
    lastError_ = "it was written by a newer version of the game (schema " + std::to_string(version) +
                 "; this one reads up to " + std::to_string(cSchemaVersion) + ")";
    openRefused_ = true;
    Close();
    return false;
  }
  Stmt check(db_, "PRAGMA quick_check");
  const int rc = check.Step();
  if (rc != SQLITE_ROW) return Failed(), Close(), false;
  if (check.Text(0) != "ok") damaged_ = Log::Printable(check.Text(0), 200);
  return true;
}

std::optional<std::string> SqliteGamesStore::LocalName() {
  ++tCalls;
  lastError_.clear();
  if (!db_) return Failed(), std::nullopt;
  Stmt s(db_, "SELECT value FROM profile WHERE key = 'display_name'");
  const int rc = s.Step();
  if (rc == SQLITE_ROW) return s.Text(0);
  if (rc != SQLITE_DONE) Failed();
  return std::nullopt;
}

bool SqliteGamesStore::SetLocalName(const std::string& name) {
  if (!BeginWrite()) return false;
  Transaction tx(db_);
  Stmt s(db_, "INSERT INTO profile (key, value) VALUES ('display_name', ?1)"
              " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  return (tx.ok() && s.Bind(1, name).Run() && tx.Commit()) || Failed();
}

bool SqliteGamesStore::SubmitScore(const std::string& board, const std::string& player, int64_t score, int64_t when) {
  if (!BeginWrite()) return false;
  Transaction tx(db_);
  Stmt s(db_, "INSERT INTO scores (board, player, score, submitted_at) VALUES (?1, ?2, ?3, ?4)"
              " ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, submitted_at = excluded.submitted_at"
              " WHERE excluded.score > scores.score");
  return (tx.ok() && s.Bind(1, board).Bind(2, player).Bind(3, score).Bind(4, when).Run() && tx.Commit()) || Failed();
}

bool SqliteGamesStore::KeepReplay(const std::string& board, int64_t score, const std::vector<uint8_t>& data, int64_t when) {
  lastError_.clear();
  if (!db_) return Failed();
  Transaction tx(db_);
  const char* sql =
      "INSERT INTO replays (board, kind, score, kept_at, data) VALUES (?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT (board, kind) DO UPDATE SET score = excluded.score, kept_at = excluded.kept_at, data = excluded.data"
      " WHERE ?2 = 'last' OR excluded.score > replays.score";
  Stmt last(db_, sql), best(db_, sql);
  return (tx.ok() && last.Bind(1, board).Bind(2, std::string("last")).Bind(3, score).Bind(4, when).Bind(5, data).Run() &&
          best.Bind(1, board).Bind(2, std::string("best")).Bind(3, score).Bind(4, when).Bind(5, data).Run() && tx.Commit()) ||
         Failed();
}

std::optional<std::vector<uint8_t>> SqliteGamesStore::KeptReplay(const std::string& board, const std::string& kind) {
  lastError_.clear();
  if (!db_) return Failed(), std::nullopt;
  Stmt s(db_, "SELECT data FROM replays WHERE board = ?1 AND kind = ?2");
  s.Bind(1, board).Bind(2, kind);
  const int rc = s.Step();
  if (rc == SQLITE_ROW) return s.Blob(0);
  if (rc != SQLITE_DONE) Failed();
  return std::nullopt;
}

std::vector<LeaderboardEntry> SqliteGamesStore::Top(const std::string& board, int count) {
  ++tCalls;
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
  ++tCalls;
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
  ++tCalls;
  if (!db_) return 0;
  Stmt s(db_, "SELECT COUNT(*) FROM scores WHERE board = ?1");
  s.Bind(1, board);
  return s.Step() == SQLITE_ROW ? s.Int(0) : 0;
}

bool SqliteGamesStore::ReportProgress(const std::string& id, double percent, int64_t when) {
  if (!BeginWrite()) return false;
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
  ++tCalls;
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
