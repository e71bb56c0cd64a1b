#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/GamesService.h"

namespace eng {

// The local games service's records in one JSON file, for platforms without SQLite (the
// browser build): the local user's name, each player's best score per leaderboard, and
// the achievement records, with the same rules and answers as SqliteGamesStore. Every
// change rewrites the file atomically (a sibling temporary, synced, renamed over it) and
// then asks the browser storage to keep it; a failed write changes nothing. A file that
// is not ours, damaged, unreadable or from a newer program is moved aside (logged) and a
// new one made. One program at a time: the last writer's records win.
class FileGamesStore {
 public:
  static constexpr int cFormatVersion = 1;
  static constexpr const char* cFileName = "games.json";

  FileGamesStore() = default;
  FileGamesStore(const FileGamesStore&) = delete;
  FileGamesStore& operator=(const FileGamesStore&) = delete;

  // Opens (creating the file at once, so a folder closed to us fails here). False, logged,
  // when no usable store can be had at `path`.
  bool Open(const std::string& path);
  // Reads the file without making, moving or writing anything (a report that only prints).
  bool OpenForReading(const std::string& path);
  const std::string& damaged() const { return damaged_; }  // never set: such a file does not read
  void Close();
  bool IsOpen() const { return open_; }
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

  // Replays kept per board: the last run played and the best one (by score).
  bool KeepReplay(const std::string& board, int64_t score, const std::vector<uint8_t>& data, int64_t when);
  std::optional<std::vector<uint8_t>> KeptReplay(const std::string& board, const std::string& kind);

  struct Best {
    int64_t score = 0;
    int64_t submittedAt = 0;
  };
  struct Records {
    std::optional<std::string> localName;
    std::map<std::string, std::map<std::string, Best>> boards;  // board, then player
    std::map<std::string, AchievementRecord> achievements;      // by id
    struct Kept {
      int64_t score = 0;
      int64_t keptAt = 0;
      std::vector<uint8_t> data;
    };
    std::map<std::string, std::map<std::string, Kept>> replays;  // board, then "last" or "best"
  };

 private:
  bool Load(std::string& why, bool& unusableFile);
  // Writes `next` to the file and makes it current; false (logged) leaves all as it was.
  bool Commit(Records next);

  bool open_ = false;
  Records records_;
  std::string path_;
  std::string movedAside_;
  std::string lastError_;
  std::string damaged_;
  bool openRefused_ = false;
};

}  // namespace eng
