#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/GamesService.h"

struct sqlite3;

namespace eng {

// The local games service's records in one SQLite file: the local user's name, each
// player's best score per leaderboard, and the achievement records. WAL journal, every
// change one transaction, values only ever bound to prepared statements. A file that is
// corrupt, unreadable or from a newer program is moved aside (logged) and a new one made.
class SqliteGamesStore {
 public:
  static constexpr int cSchemaVersion = 2;
  static constexpr const char* cFileName = "games.db";

  SqliteGamesStore() = default;
  ~SqliteGamesStore();
  SqliteGamesStore(const SqliteGamesStore&) = delete;
  SqliteGamesStore& operator=(const SqliteGamesStore&) = delete;

  // Opens (creating and migrating as needed). False, logged, when no usable store can be
  // had at `path` (its folder cannot be made or written, the file is locked).
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Where the last unusable file was moved ("" when none was).
  const std::string& movedAsideTo() const { return movedAside_; }
  // Why the last call failed, in a few words; empty when it did not (a read that fails
  // returns nothing, which this tells from an empty answer).
  const std::string& lastError() const { return lastError_; }
  // The last Open found a store this program must not touch (written by a newer one):
  // asking again will not help.
  bool openRefused() const { return openRefused_; }

  std::optional<std::string> LocalName();
  bool SetLocalName(const std::string& name);

  // Keeps `score` as `player`'s best on `board` when it beats the one kept (or there is
  // none). False only when the store could not be written.
  bool SubmitScore(const std::string& board, const std::string& player, int64_t score, int64_t when);
  std::vector<LeaderboardEntry> Top(const std::string& board, int count);
  std::optional<LeaderboardEntry> EntryOf(const std::string& board, const std::string& player);
  int64_t RowCount(const std::string& board);

  // Raises an achievement's progress to `percent` (never lowers it); at 100 it is
  // completed, with the time it first was.
  bool ReportProgress(const std::string& id, double percent, int64_t when);
  std::vector<AchievementRecord> Achievements();

  // Runs the schema steps from `from` to `to` (tests build old files with it).
  static bool Migrate(sqlite3* db, int from, int to, std::string& error);

 private:
  bool OpenFile(std::string& why, bool& unusableFile);
  bool Exec(const char* sql, std::string& error);
  // Keeps the connection's last error as lastError(); false.
  bool Failed();

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string movedAside_;
  std::string lastError_;
  bool openRefused_ = false;
};

}  // namespace eng
