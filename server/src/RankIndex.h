#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Db.h"
#include "Redis.h"

namespace svc {

struct RankedEntry {
  int64_t player = 0;
  int64_t score = 0;
  int64_t rank = 0;      // 1 + players with a strictly higher score
  int64_t position = 0;  // 1-based place in board order (score, then player id, both descending)
  std::string name;        // filled when the index keeps names (BoardView::detailed)
  int64_t submission = 0;  // the score's submission, to watch its replay
};

// One board answer: entries and the asking player's place, read together.
struct BoardQuery {
  int64_t me = 0;      // the player whose place to find; 0: nobody
  int64_t from = 1;    // first position of the entries
  int n = 0;           // how many entries (0: none)
  int around = -1;     // >= 0: instead, `around` entries either side of `me`'s place
};

struct BoardView {
  int64_t total = 0;
  std::optional<RankedEntry> me;
  std::vector<RankedEntry> entries;
  bool detailed = false;  // entries carry their names and submissions
};

// Ranks of one board and period ("challenge", "2027-01-02"). PostgreSQL's board_best table is
// the truth; an index answers the questions that would otherwise count rows.
class RankIndex {
 public:
  virtual ~RankIndex() = default;
  virtual int64_t Total(const std::string& board, const std::string& key) = 0;
  // `n` entries from 1-based `position`, in board order.
  virtual std::vector<RankedEntry> Range(const std::string& board, const std::string& key, int64_t position, int n) = 0;
  virtual std::optional<RankedEntry> Find(const std::string& board, const std::string& key, int64_t player) = 0;
  // Keeps the player's best: a lower score than the one held changes nothing.
  virtual void Record(const std::string& board, const std::string& key, int64_t player, int64_t score,
                      int64_t submission) = 0;
  // A player's display name as boards show it (new or changed).
  virtual void Name(int64_t player, const std::string& name) = 0;
  // By default the questions above one after another.
  virtual BoardView View(const std::string& board, const std::string& key, const BoardQuery& q);
};

// Straight from board_best: top N and pages by its index, ranks by counting (slow on big boards).
class PgRankIndex : public RankIndex {
 public:
  explicit PgRankIndex(Db& db) : db_(db) {}
  int64_t Total(const std::string& board, const std::string& key) override;
  std::vector<RankedEntry> Range(const std::string& board, const std::string& key, int64_t position, int n) override;
  std::optional<RankedEntry> Find(const std::string& board, const std::string& key, int64_t player) override;
  // The table is the record.
  void Record(const std::string&, const std::string&, int64_t, int64_t, int64_t) override {}
  void Name(int64_t, const std::string&) override {}

 private:
  Db& db_;
};

// Redis sorted sets, one per board and period: every answer is logarithmic.
class RedisRankIndex : public RankIndex {
 public:
  explicit RedisRankIndex(Redis& r) : r_(r) {}
  int64_t Total(const std::string& board, const std::string& key) override;
  std::vector<RankedEntry> Range(const std::string& board, const std::string& key, int64_t position, int n) override;
  std::optional<RankedEntry> Find(const std::string& board, const std::string& key, int64_t player) override;
  void Record(const std::string& board, const std::string& key, int64_t player, int64_t score,
              int64_t submission) override;
  void Name(int64_t player, const std::string& name) override;
  // In one round trip (a script run inside Redis).
  BoardView View(const std::string& board, const std::string& key, const BoardQuery& q) override;

  static std::string KeyOf(const std::string& board, const std::string& key);
  static std::string SubmissionsOf(const std::string& boardKey);  // the hash beside a board's set
  static constexpr const char* cNames = "tufton:names";
  static std::string Member(int64_t player);  // fixed width, so text order is number order

 private:
  Redis& r_;
};

// Replaces the Redis index with what PostgreSQL holds, under a lock so servers starting
// together rebuild once. Scores accepted while it ran are applied again at the end.
// Returns the number of entries written.
int64_t RebuildRedisIndex(Db& db, Redis& redis);

// Writes to Redis again every best score PostgreSQL took since `since` (a PostgreSQL time):
// for a worker whose Redis went away after it had accepted scores. Returns how many.
int64_t ReapplyToRedisIndex(Db& db, Redis& redis, const std::string& since);

}  // namespace svc
