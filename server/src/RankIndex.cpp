#include "RankIndex.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "Crypto.h"

namespace svc {

// ---- PostgreSQL ----

int64_t PgRankIndex::Total(const std::string& board, const std::string& key) {
  return db_.Exec("SELECT count(*) FROM board_best WHERE board = $1 AND period_key = $2", {board, key}).Int(0, 0);
}

std::vector<RankedEntry> PgRankIndex::Range(const std::string& board, const std::string& key, int64_t position, int n) {
  std::vector<RankedEntry> out;
  if (n <= 0 || position < 1) return out;
  Result r = db_.Exec(
      "SELECT player_id, score FROM board_best WHERE board = $1 AND period_key = $2 "
      "ORDER BY score DESC, player_id DESC OFFSET $3 LIMIT $4",
      {board, key, position - 1, n});
  for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Int(i, 0), r.Int(i, 1), 0, position + i});
  if (out.empty()) return out;
  int64_t above = db_.Exec("SELECT count(*) FROM board_best WHERE board = $1 AND period_key = $2 AND score > $3",
                           {board, key, out[0].score})
                      .Int(0, 0);
  out[0].rank = above + 1;
  for (size_t i = 1; i < out.size(); ++i)
    out[i].rank = out[i].score == out[i - 1].score ? out[i - 1].rank : out[i].position;
  return out;
}

std::optional<RankedEntry> PgRankIndex::Find(const std::string& board, const std::string& key, int64_t player) {
  Result r = db_.Exec(
      "SELECT b.score, "
      " (SELECT count(*) FROM board_best o WHERE o.board = b.board AND o.period_key = b.period_key AND o.score > b.score), "
      " (SELECT count(*) FROM board_best o WHERE o.board = b.board AND o.period_key = b.period_key AND o.score = b.score "
      "  AND o.player_id > b.player_id) "
      "FROM board_best b WHERE b.board = $1 AND b.period_key = $2 AND b.player_id = $3",
      {board, key, player});
  if (r.Rows() == 0) return std::nullopt;
  int64_t above = r.Int(0, 1);
  return RankedEntry{player, r.Int(0, 0), above + 1, above + r.Int(0, 2) + 1};
}

// ---- Redis ----

std::string RedisRankIndex::KeyOf(const std::string& board, const std::string& key) {
  return "tufton:board:" + board + ":" + key;
}

std::string RedisRankIndex::Member(int64_t player) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(player));
  return buf;
}

static int64_t MemberId(const std::string& m) { return static_cast<int64_t>(std::stoull(m, nullptr, 16)); }

static void Check(const RedisReply& r) {
  if (r.type == RedisReply::Error) throw RedisError("Redis: " + r.str);
}

int64_t RedisRankIndex::Total(const std::string& board, const std::string& key) {
  RedisReply r = r_.Command({"ZCARD", KeyOf(board, key)});
  Check(r);
  return r.integer;
}

std::vector<RankedEntry> RedisRankIndex::Range(const std::string& board, const std::string& key, int64_t position, int n) {
  std::vector<RankedEntry> out;
  if (n <= 0 || position < 1) return out;
  RedisReply r = r_.Command({"ZRANGE", KeyOf(board, key), std::to_string(position - 1),
                             std::to_string(position - 1 + n - 1), "REV", "WITHSCORES"});
  Check(r);
  for (size_t i = 0; i + 1 < r.elements.size(); i += 2)
    out.push_back({MemberId(r.elements[i].str), std::stoll(r.elements[i + 1].str), 0,
                   position + static_cast<int64_t>(i / 2)});
  if (out.empty()) return out;
  RedisReply above = r_.Command({"ZCOUNT", KeyOf(board, key), "(" + std::to_string(out[0].score), "+inf"});
  Check(above);
  out[0].rank = above.integer + 1;
  for (size_t i = 1; i < out.size(); ++i)
    out[i].rank = out[i].score == out[i - 1].score ? out[i - 1].rank : out[i].position;
  return out;
}

std::optional<RankedEntry> RedisRankIndex::Find(const std::string& board, const std::string& key, int64_t player) {
  std::string k = KeyOf(board, key), m = Member(player);
  auto rs = r_.Pipeline({{"ZSCORE", k, m}, {"ZREVRANK", k, m}});
  Check(rs[0]);
  Check(rs[1]);
  if (rs[0].type != RedisReply::Bulk || rs[1].type != RedisReply::Integer) return std::nullopt;
  int64_t score = std::stoll(rs[0].str);
  RedisReply above = r_.Command({"ZCOUNT", k, "(" + std::to_string(score), "+inf"});
  Check(above);
  return RankedEntry{player, score, above.integer + 1, rs[1].integer + 1};
}

void RedisRankIndex::Record(const std::string& board, const std::string& key, int64_t player, int64_t score) {
  auto rs = r_.Pipeline({{"ZADD", KeyOf(board, key), "GT", std::to_string(score), Member(player)},
                         {"SADD", "tufton:boards", KeyOf(board, key)}});
  Check(rs[0]);
  Check(rs[1]);
}

int64_t RebuildRedisIndex(Db& db, Redis& redis) {
  const std::string lockKey = "tufton:rebuild-lock", nonce = ToHex(RandomBytes(16));
  RedisReply got = redis.Command({"SET", lockKey, nonce, "NX", "EX", "900"});
  Check(got);
  if (got.type != RedisReply::Status) {
    // Another server is rebuilding: wait for it to finish, then use what it made.
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      RedisReply held = redis.Command({"EXISTS", lockKey});
      Check(held);
      if (held.integer == 0) return 0;
    }
  }
  int64_t written = 0;
  try {
    std::string since = db.Exec("SELECT now()::text").Text(0, 0);
    std::vector<std::string> liveKeys;
    {
      Tx tx(db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
      db.Run("DECLARE rebuild NO SCROLL CURSOR FOR SELECT board, period_key, player_id, score FROM board_best "
             "ORDER BY board, period_key");
      std::string current;
      std::vector<std::string> zadd;
      std::vector<std::vector<std::string>> batch;
      auto flushZadd = [&] {
        if (zadd.size() > 2) batch.push_back(std::move(zadd));
        zadd.clear();
      };
      auto flushBatch = [&] {
        flushZadd();
        if (batch.empty()) return;
        for (const RedisReply& r : redis.Pipeline(batch)) Check(r);
        batch.clear();
      };
      for (;;) {
        Result r = db.Exec("FETCH 20000 FROM rebuild");
        if (r.Rows() == 0) break;
        for (int i = 0; i < r.Rows(); ++i) {
          std::string k = RedisRankIndex::KeyOf(r.Text(i, 0), r.Text(i, 1));
          if (k != current) {
            flushZadd();
            current = k;
            liveKeys.push_back(k);
            batch.push_back({"DEL", "tufton:rebuild:" + k});
          }
          if (zadd.empty()) zadd = {"ZADD", "tufton:rebuild:" + k};
          zadd.push_back(r.Text(i, 3));
          zadd.push_back(RedisRankIndex::Member(r.Int(i, 2)));
          ++written;
          if (zadd.size() >= 2000) flushZadd();
        }
        flushBatch();
      }
      flushBatch();
      tx.Commit();
    }
    // Swap the new sets in; boards PostgreSQL no longer has go.
    RedisReply old = redis.Command({"SMEMBERS", "tufton:boards"});
    Check(old);
    std::vector<std::vector<std::string>> swap;
    for (const RedisReply& k : old.elements)
      if (std::find(liveKeys.begin(), liveKeys.end(), k.str) == liveKeys.end()) swap.push_back({"DEL", k.str});
    swap.push_back({"DEL", "tufton:boards"});
    for (const std::string& k : liveKeys) {
      swap.push_back({"RENAME", "tufton:rebuild:" + k, k});
      swap.push_back({"SADD", "tufton:boards", k});
    }
    for (const RedisReply& r : redis.Pipeline(swap)) Check(r);
    // What workers accepted meanwhile (they write PostgreSQL first, then Redis).
    Result late = db.Exec(
        "SELECT board, period_key, player_id, score FROM board_best WHERE achieved_at >= $1::timestamptz - interval '5 seconds'",
        {since});
    RedisRankIndex index(redis);
    for (int i = 0; i < late.Rows(); ++i) index.Record(late.Text(i, 0), late.Text(i, 1), late.Int(i, 2), late.Int(i, 3));
  } catch (...) {
    redis.Command({"DEL", lockKey});
    throw;
  }
  redis.Command({"DEL", lockKey});
  return written;
}

}  // namespace svc
