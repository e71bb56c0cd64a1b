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
  virtual void Record(const std::string& board, const std::string& key, int64_t player, int64_t score) = 0;
};

// Straight from board_best: top N and pages by its index, ranks by counting (slow on big boards).
class PgRankIndex : public RankIndex {
 public:
  explicit PgRankIndex(Db& db) : db_(db) {}
  int64_t Total(const std::string& board, const std::string& key) override;
  std::vector<RankedEntry> Range(const std::string& board, const std::string& key, int64_t position, int n) override;
  std::optional<RankedEntry> Find(const std::string& board, const std::string& key, int64_t player) override;
  void Record(const std::string&, const std::string&, int64_t, int64_t) override {}  // the table is the record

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
  void Record(const std::string& board, const std::string& key, int64_t player, int64_t score) override;

  static std::string KeyOf(const std::string& board, const std::string& key);
  static std::string Member(int64_t player);  // fixed width, so text order is number order

 private:
  Redis& r_;
};

// Replaces the Redis index with what PostgreSQL holds, under a lock so servers starting
// together rebuild once. Scores accepted while it ran are applied again at the end.
// Returns the number of entries written.
int64_t RebuildRedisIndex(Db& db, Redis& redis);

}  // namespace svc
