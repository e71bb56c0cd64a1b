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
// change one transaction, values only ever bound to prepared statements.
//
// What Open does with a file that is not as it should be:
// - not a file (a folder, a link, a FIFO, a device), not a database, another program's
//   database, or damaged with no row readable: moved aside (never through a link), a new
//   one made, one line;
// - damaged but readable: its indexes rebuilt, or its readable rows copied into a new file
//   that takes its place (the damaged one moved aside), one line saying what was kept;
// - written by a newer version of the game: left exactly as it is, and Open fails with
//   openRefused(), so the game plays signed out (the caller says so in one line);
// - readable but not writable: opened for reading; writes fail until it can be written.
// Schema steps run inside one write transaction that reads the version first, so two
// programs starting on a new profile at once both end up with the one schema.
class SqliteGamesStore {
 public:
  static constexpr int cSchemaVersion = 3;
  static constexpr const char* cFileName = "games.db";

  SqliteGamesStore() = default;
  ~SqliteGamesStore();
  SqliteGamesStore(const SqliteGamesStore&) = delete;
  SqliteGamesStore& operator=(const SqliteGamesStore&) = delete;

  // Opens (creating and migrating as needed). False, with lastError(), when no usable store
  // can be had at `path` (its folder cannot be made or written, the file stays locked, a
  // newer version's file).
  bool Open(const std::string& path);
  // Opens for reading only: nothing is created, moved, mended or migrated (a report that
  // only prints). damaged() says when the file fails its check; what reads still shows.
  bool OpenForReading(const std::string& path);
  const std::string& damaged() const { return damaged_; }
  // What the last Open saved of a damaged file ("" when it was not damaged).
  const std::string& salvaged() const { return salvaged_; }
  bool readOnly() const { return readOnly_; }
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

  // Replays kept per board: the last run played and the best one (by score), so two a
  // board at most. `kind` is "last" or "best".
  bool KeepReplay(const std::string& board, int64_t score, const std::vector<uint8_t>& data, int64_t when);
  std::optional<std::vector<uint8_t>> KeptReplay(const std::string& board, const std::string& kind);

  // How many calls this thread has made into any store of this kind: the game thread's
  // stays at zero (tests check it), the store's own thread does the work.
  static int64_t CallsOnThisThread();

  // Runs the schema steps from `from` to `to` in one transaction (tests build old files
  // with it). A new step is one more entry at the end of the list in the source and a
  // higher cSchemaVersion; nothing else changes.
  static bool Migrate(sqlite3* db, int from, int to, std::string& error);

 private:
  static bool RunSteps(sqlite3* db, int from, int to, std::string& error);
  bool OpenFile(std::string& why, bool& unusableFile);
  bool OpenOnce(bool existed, std::string& why, bool& unusableFile, int& code);
  bool Prepare(std::string& why, bool& unusableFile, int& code);
  bool IsForeign(int64_t version, int64_t app, bool& ok);
  bool Salvage(const std::string& faults, std::string& why);
  bool Exec(const char* sql, std::string& error);
  // Keeps the connection's last error as lastError(); false.
  bool Failed();
  // Counts the call; a file opened for reading that can be written now is opened again
  // for writing (a read-only file made writable, the disk mounted read-write again).
  bool BeginWrite();

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string movedAside_;
  std::string lastError_;
  std::string salvaged_, damaged_;
  bool openRefused_ = false;
  bool readOnly_ = false;
  bool salvageFailedForNow_ = false;
};

}  // namespace eng
