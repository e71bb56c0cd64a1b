#include "RankIndex.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "Crypto.h"

namespace svc {

BoardView RankIndex::View(const std::string& board, const std::string& key, const BoardQuery& q) {
  BoardView v;
  v.total = Total(board, key);
  if (q.me) v.me = Find(board, key, q.me);
  if (q.around >= 0) {
    if (v.me) {
      int64_t from = std::max<int64_t>(1, v.me->position - q.around);
      v.entries = Range(board, key, from, static_cast<int>(v.me->position - from + 1 + q.around));
    }
  } else if (q.n > 0) {
    v.entries = Range(board, key, q.from, q.n);
  }
  return v;
}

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
  for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Int(i, 0), r.Int(i, 1), 0, position + i, "", 0});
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
  return RankedEntry{player, r.Int(0, 0), above + 1, above + r.Int(0, 2) + 1, "", 0};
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
                   position + static_cast<int64_t>(i / 2), "", 0});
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
  return RankedEntry{player, score, above.integer + 1, rs[1].integer + 1, "", 0};
}

std::string RedisRankIndex::SubmissionsOf(const std::string& boardKey) { return boardKey + ":subs"; }

// KEYS: the board's set and its submissions hash; ARGV: score, member, submission.
static const char* cRecordScript = R"LUA(
local old = redis.call('ZSCORE', KEYS[1], ARGV[2])
if (not old) or tonumber(ARGV[1]) > tonumber(old) then
  redis.call('ZADD', KEYS[1], ARGV[1], ARGV[2])
  redis.call('HSET', KEYS[2], ARGV[2], ARGV[3])
end
redis.call('SADD', 'tufton:boards', KEYS[1])
return 1
)LUA";

void RedisRankIndex::Record(const std::string& board, const std::string& key, int64_t player, int64_t score,
                            int64_t submission) {
  std::string k = KeyOf(board, key);
  Check(r_.Command({"EVAL", cRecordScript, "2", k, SubmissionsOf(k), std::to_string(score), Member(player),
                    std::to_string(submission)}));
}

void RedisRankIndex::Name(int64_t player, const std::string& name) {
  Check(r_.Command({"HSET", cNames, Member(player), name}));
}

// KEYS[1] the board; ARGV: member of the asking player (or ""), first position, count,
// entries either side of the player (-1: use position and count instead).
static const char* cViewScript = R"LUA(
local k = KEYS[1]
local total = redis.call('ZCARD', k)
local myScore, myPos, myAbove = '', -1, -1
if ARGV[1] ~= '' then
  local s = redis.call('ZSCORE', k, ARGV[1])
  if s then
    myScore = s
    myPos = redis.call('ZREVRANK', k, ARGV[1])
    myAbove = redis.call('ZCOUNT', k, '(' .. s, '+inf')
  end
end
local from, n, around = tonumber(ARGV[2]), tonumber(ARGV[3]), tonumber(ARGV[4])
if around >= 0 then
  if myPos < 0 then n = 0 else
    from = math.max(1, myPos + 1 - around)
    n = (myPos + 1 - from) + 1 + around
  end
end
local entries, firstAbove, names, subs = {}, 0, {}, {}
if n > 0 then
  entries = redis.call('ZRANGE', k, from - 1, from - 1 + n - 1, 'REV', 'WITHSCORES')
  if #entries > 0 then
    firstAbove = redis.call('ZCOUNT', k, '(' .. entries[2], '+inf')
    local members = {}
    for i = 1, #entries, 2 do members[#members + 1] = entries[i] end
    names = redis.call('HMGET', 'tufton:names', unpack(members))
    subs = redis.call('HMGET', KEYS[2], unpack(members))
    for i = 1, #members do
      if not names[i] then names[i] = '' end
      if not subs[i] then subs[i] = '0' end
    end
  end
end
return {total, myScore, myPos, myAbove, from, firstAbove, entries, names, subs}
)LUA";

BoardView RedisRankIndex::View(const std::string& board, const std::string& key, const BoardQuery& q) {
  std::string k = KeyOf(board, key);
  RedisReply r = r_.Command({"EVAL", cViewScript, "2", k, SubmissionsOf(k), q.me ? Member(q.me) : "",
                             std::to_string(q.from), std::to_string(q.n), std::to_string(q.around)});
  Check(r);
  if (r.type != RedisReply::Array || r.elements.size() != 9) throw RedisError("Redis: unexpected board answer");
  BoardView v;
  v.detailed = true;
  v.total = r.elements[0].integer;
  if (!r.elements[1].str.empty() && r.elements[2].integer >= 0)
    v.me = RankedEntry{q.me, std::stoll(r.elements[1].str), r.elements[3].integer + 1, r.elements[2].integer + 1, "", 0};
  int64_t from = r.elements[4].integer;
  const auto& list = r.elements[6].elements;
  const auto& names = r.elements[7].elements;
  const auto& subs = r.elements[8].elements;
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    RankedEntry e{MemberId(list[i].str), std::stoll(list[i + 1].str), 0, from + static_cast<int64_t>(i / 2), "", 0};
    if (i / 2 < names.size()) e.name = names[i / 2].str;
    if (i / 2 < subs.size()) e.submission = std::stoll(subs[i / 2].str.empty() ? "0" : subs[i / 2].str);
    v.entries.push_back(std::move(e));
  }
  if (!v.entries.empty()) v.entries[0].rank = r.elements[5].integer + 1;
  for (size_t i = 1; i < v.entries.size(); ++i)
    v.entries[i].rank = v.entries[i].score == v.entries[i - 1].score ? v.entries[i - 1].rank : v.entries[i].position;
  return v;
}

int64_t ReapplyToRedisIndex(Db& db, Redis& redis, const std::string& since) {
  Result late = db.Exec(
      "SELECT board, period_key, player_id, score, submission_id FROM board_best "
      "WHERE achieved_at >= $1::timestamptz - interval '5 seconds'",
      {since});
  RedisRankIndex index(redis);
  for (int i = 0; i < late.Rows(); ++i)
    index.Record(late.Text(i, 0), late.Text(i, 1), late.Int(i, 2), late.Int(i, 3), late.Int(i, 4));
  return late.Rows();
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
    int64_t namesWritten = 0;
    {
      Tx tx(db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
      db.Run("DECLARE rebuild NO SCROLL CURSOR FOR SELECT board, period_key, player_id, score, submission_id "
             "FROM board_best ORDER BY board, period_key");
      std::string current;
      std::vector<std::string> zadd, hset;
      std::vector<std::vector<std::string>> batch;
      auto flushZadd = [&] {
        if (zadd.size() > 2) batch.push_back(std::move(zadd));
        if (hset.size() > 2) batch.push_back(std::move(hset));
        zadd.clear();
        hset.clear();
      };
      auto flushBatch = [&] {
        flushZadd();
        if (batch.empty()) return;
        for (const RedisReply& r : redis.Pipeline(batch)) Check(r);
        batch.clear();
      };
      // Every player's name, for the boards to show without asking PostgreSQL.
      db.Run("DECLARE names NO SCROLL CURSOR FOR SELECT id, name FROM players");
      batch.push_back({"DEL", std::string("tufton:rebuild:") + RedisRankIndex::cNames});
      for (;;) {
        Result r = db.Exec("FETCH 20000 FROM names");
        if (r.Rows() == 0) break;
        std::vector<std::string> h = {"HSET", std::string("tufton:rebuild:") + RedisRankIndex::cNames};
        for (int i = 0; i < r.Rows(); ++i) {
          h.push_back(RedisRankIndex::Member(r.Int(i, 0)));
          h.push_back(r.Text(i, 1));
          ++namesWritten;
          if (h.size() >= 4002) {
            batch.push_back(std::move(h));
            h = {"HSET", std::string("tufton:rebuild:") + RedisRankIndex::cNames};
          }
        }
        if (h.size() > 2) batch.push_back(std::move(h));
        for (const RedisReply& rr : redis.Pipeline(batch)) Check(rr);
        batch.clear();
      }
      for (;;) {
        Result r = db.Exec("FETCH 20000 FROM rebuild");
        if (r.Rows() == 0) break;
        for (int i = 0; i < r.Rows(); ++i) {
          std::string k = RedisRankIndex::KeyOf(r.Text(i, 0), r.Text(i, 1));
          if (k != current) {
            flushZadd();
            current = k;
            liveKeys.push_back(k);
            batch.push_back({"DEL", "tufton:rebuild:" + k, "tufton:rebuild:" + RedisRankIndex::SubmissionsOf(k)});
          }
          if (zadd.empty()) zadd = {"ZADD", "tufton:rebuild:" + k};
          if (hset.empty()) hset = {"HSET", "tufton:rebuild:" + RedisRankIndex::SubmissionsOf(k)};
          std::string member = RedisRankIndex::Member(r.Int(i, 2));
          zadd.push_back(r.Text(i, 3));
          zadd.push_back(member);
          hset.push_back(member);
          hset.push_back(r.Text(i, 4));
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
      if (std::find(liveKeys.begin(), liveKeys.end(), k.str) == liveKeys.end())
        swap.push_back({"DEL", k.str, RedisRankIndex::SubmissionsOf(k.str)});
    swap.push_back({"DEL", "tufton:boards", RedisRankIndex::cNames});
    for (const std::string& k : liveKeys) {
      swap.push_back({"RENAME", "tufton:rebuild:" + k, k});
      swap.push_back({"RENAME", "tufton:rebuild:" + RedisRankIndex::SubmissionsOf(k), RedisRankIndex::SubmissionsOf(k)});
      swap.push_back({"SADD", "tufton:boards", k});
    }
    if (namesWritten)
      swap.push_back({"RENAME", std::string("tufton:rebuild:") + RedisRankIndex::cNames, RedisRankIndex::cNames});
    for (const RedisReply& r : redis.Pipeline(swap)) Check(r);
    // What workers accepted meanwhile (they write PostgreSQL first, then Redis).
    ReapplyToRedisIndex(db, redis, since);
  } catch (...) {
    redis.Command({"DEL", lockKey});
    throw;
  }
  redis.Command({"DEL", lockKey});
  return written;
}

}  // namespace svc
