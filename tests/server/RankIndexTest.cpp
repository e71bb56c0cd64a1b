#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Migrations.h"
#include "RankIndex.h"
#include "support/ServiceHarness.h"

namespace svctest {
namespace {

// A board of players with many equal scores, in both indexes, checked against a plain sort.
class RankIndexes : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<svc::Db>(PgCluster::Shared().NewDatabase());
    svc::ApplyMigrations(*db_);
    redisProc_ = std::make_unique<RedisProc>();
    redis_ = std::make_unique<svc::Redis>("127.0.0.1", redisProc_->Port());
  }

  // Players 1..n with scores drawn from a small range, so ties are common.
  void Fill(int n, const std::string& key) {
    std::mt19937 rng(7);
    db_->Run("BEGIN");
    db_->Run("INSERT INTO players (secret_hash, name) SELECT sha256(int4send(g)), 'p' || g FROM generate_series(1, " +
             std::to_string(n) + ") g ON CONFLICT DO NOTHING");
    db_->Run("INSERT INTO submissions (player_id, board, day_key, week_key, score, round, kills, replay_hash) "
             "SELECT id, 'challenge', 'd', 'w', 0, 1, 0, sha256(int8send(id) || '" + key + "'::bytea) FROM players "
             "ON CONFLICT DO NOTHING");
    for (int p = 1; p <= n; ++p) {
      int64_t score = static_cast<int64_t>(rng() % 40) * 100;
      db_->Exec("INSERT INTO board_best (board, period_key, player_id, score, submission_id) "
                "SELECT 'challenge', $1, $2, $3, min(id) FROM submissions WHERE player_id = $2",
                {key, p, score});
      truth_.push_back({p, score, 0, 0, "", 0});
    }
    db_->Run("COMMIT");
    std::sort(truth_.begin(), truth_.end(), [](const svc::RankedEntry& a, const svc::RankedEntry& b) {
      return a.score != b.score ? a.score > b.score : a.player > b.player;
    });
    for (size_t i = 0; i < truth_.size(); ++i) {
      truth_[i].position = static_cast<int64_t>(i) + 1;
      truth_[i].rank = i > 0 && truth_[i].score == truth_[i - 1].score ? truth_[i - 1].rank : truth_[i].position;
    }
  }

  void ExpectMatchesTruth(svc::RankIndex& index, const std::string& key, const char* which) {
    EXPECT_EQ(index.Total("challenge", key), static_cast<int64_t>(truth_.size())) << which;
    for (auto [from, n] : std::vector<std::pair<int64_t, int>>{{1, 10}, {7, 25}, {190, 20}, {250, 5}}) {
      auto got = index.Range("challenge", key, from, n);
      size_t want = from > static_cast<int64_t>(truth_.size()) ? 0 : std::min<size_t>(n, truth_.size() - from + 1);
      ASSERT_EQ(got.size(), want) << which << " from " << from;
      for (size_t i = 0; i < got.size(); ++i) {
        const auto& t = truth_[from - 1 + i];
        EXPECT_EQ(got[i].player, t.player) << which << " position " << from + i;
        EXPECT_EQ(got[i].score, t.score) << which;
        EXPECT_EQ(got[i].rank, t.rank) << which << " position " << from + i;
        EXPECT_EQ(got[i].position, t.position) << which;
      }
    }
    for (const auto& t : truth_) {
      auto f = index.Find("challenge", key, t.player);
      ASSERT_TRUE(f) << which << " player " << t.player;
      EXPECT_EQ(f->rank, t.rank) << which << " player " << t.player;
      EXPECT_EQ(f->position, t.position) << which << " player " << t.player;
      EXPECT_EQ(f->score, t.score) << which;
    }
    EXPECT_FALSE(index.Find("challenge", key, 999999)) << which;
    EXPECT_FALSE(index.Find("challenge", "2000-01-01", truth_[0].player)) << which;
  }

  std::unique_ptr<svc::Db> db_;
  std::unique_ptr<RedisProc> redisProc_;
  std::unique_ptr<svc::Redis> redis_;
  std::vector<svc::RankedEntry> truth_;
};

TEST_F(RankIndexes, PostgresAndRebuiltRedisGiveTheSameRanksAsASort) {
  Fill(200, "all");
  // Redis starts with a stale board PostgreSQL does not have and a wrong entry: both go.
  redis_->Command({"ZADD", "tufton:board:challenge:all", "999999", svc::RedisRankIndex::Member(5000)});
  redis_->Command({"ZADD", "tufton:board:insanity:gone", "1", svc::RedisRankIndex::Member(1)});
  redis_->Command({"SADD", "tufton:boards", "tufton:board:challenge:all", "tufton:board:insanity:gone"});
  EXPECT_EQ(svc::RebuildRedisIndex(*db_, *redis_), 200);
  EXPECT_EQ(redis_->Command({"EXISTS", "tufton:board:insanity:gone"}).integer, 0);
  svc::PgRankIndex pg(*db_);
  svc::RedisRankIndex rd(*redis_);
  ExpectMatchesTruth(pg, "all", "PostgreSQL");
  ExpectMatchesTruth(rd, "all", "Redis");
  // One answer in one go: the same as the questions one by one, names and runs included.
  for (svc::BoardQuery q : {svc::BoardQuery{truth_[57].player, 1, 10, -1}, svc::BoardQuery{truth_[57].player, 1, 0, 3},
                            svc::BoardQuery{truth_[0].player, 1, 0, 3}, svc::BoardQuery{0, 195, 10, -1}}) {
    svc::BoardView a = pg.View("challenge", "all", q), b = rd.View("challenge", "all", q);
    EXPECT_EQ(a.total, b.total);
    ASSERT_EQ(a.me.has_value(), b.me.has_value());
    if (a.me) {
      EXPECT_EQ(a.me->rank, b.me->rank);
    }
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (size_t i = 0; i < a.entries.size(); ++i) {
      EXPECT_EQ(a.entries[i].player, b.entries[i].player);
      EXPECT_EQ(a.entries[i].rank, b.entries[i].rank);
      EXPECT_EQ(b.entries[i].name, "p" + std::to_string(b.entries[i].player));
      EXPECT_GT(b.entries[i].submission, 0);
    }
  }
  EXPECT_EQ(pg.View("challenge", "all", {truth_[0].player, 1, 0, 3}).entries.size(), 4u);  // the best and 3 below
}

TEST_F(RankIndexes, RedisKeepsOnlyAPlayersBest) {
  svc::RedisRankIndex rd(*redis_);
  rd.Record("insanity", "all", 3, 500, 11);
  rd.Record("insanity", "all", 3, 200, 12);
  rd.Record("insanity", "all", 4, 800, 13);
  rd.Name(3, "Ada");
  auto f = rd.Find("insanity", "all", 3);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->score, 500);
  EXPECT_EQ(f->rank, 2);
  svc::BoardView v = rd.View("insanity", "all", {3, 1, 10, -1});
  ASSERT_EQ(v.entries.size(), 2u);
  EXPECT_EQ(v.entries[1].name, "Ada");
  EXPECT_EQ(v.entries[1].submission, 11);  // the best's run, not the later lower one
  EXPECT_EQ(v.entries[0].name, "");        // no name known: shown empty, not made up
  rd.Record("insanity", "all", 3, 900, 14);
  EXPECT_EQ(rd.Find("insanity", "all", 3)->rank, 1);
  EXPECT_EQ(rd.View("insanity", "all", {0, 1, 1, -1}).entries[0].submission, 14);
}

}  // namespace
}  // namespace svctest
