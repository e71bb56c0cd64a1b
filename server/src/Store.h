#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Db.h"

namespace svc {

struct Player {
  int64_t id = 0;
  std::string name;
};

struct Submission {
  int64_t id = 0, player = 0;
  std::string board, dayKey, weekKey;
  int64_t score = 0, round = 0, kills = 0;
  std::string status;
  std::optional<std::string> reason;
  int64_t submittedAt = 0;
  std::optional<int64_t> verifiedAt;
};

struct AchievementState {
  std::string id;
  double progress = 0;                  // 0..100
  std::optional<int64_t> unlockedAt;    // seconds since the epoch
};

struct NewSubmission {
  int64_t player = 0;
  std::string board, dayKey, weekKey;
  int64_t score = 0, round = 0, kills = 0;
  std::string replay;  // the file's bytes
};

// What a board row needs beyond its rank: the player's name and the score to watch.
struct EntryDetail {
  std::string name;
  int64_t submission = 0;
};

// The system of record's operations, each one statement or one transaction.
class Store {
 public:
  explicit Store(Db& db) : db_(db) {}

  // The player of this secret's hash, made when new (named `name`, or "Sheep NNNN"), and a
  // new session whose token's hash is `tokenHash`.
  Player SignIn(const std::string& secretHash, const std::optional<std::string>& name,
                const std::string& tokenHash, int64_t ttlSeconds);
  // The session's player, and when it ends (seconds since the epoch).
  std::optional<Player> PlayerOfToken(const std::string& tokenHash, int64_t* expiresAt = nullptr);
  void SignOut(const std::string& tokenHash);
  void SetName(int64_t player, const std::string& name);

  // False when the same replay is already stored (by anyone).
  bool Submit(const NewSubmission& s, int64_t& id);
  std::optional<Submission> GetSubmission(int64_t id);
  std::optional<std::string> VerifiedReplay(int64_t submission);

  std::map<int64_t, EntryDetail> Details(const std::string& board, const std::string& key,
                                         const std::vector<int64_t>& players);

  std::vector<AchievementState> Achievements(int64_t player);
  // Progress only grows; an unlock is kept at the earlier time. Returns the merged list.
  std::vector<AchievementState> MergeAchievements(int64_t player, const std::vector<AchievementState>& in);

  Db& db() { return db_; }

 private:
  Db& db_;
};

}  // namespace svc
