#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Migrations.h"
#include "Store.h"
#include "Text.h"
#include "Worker.h"
#include "support/NoteChecker.h"
#include "support/ServiceHarness.h"

namespace svctest {
namespace {

svc::ReplayOutcome Honest() {
  svc::ReplayOutcome o;
  o.readable = true;
  o.version = "1.0";
  o.mode = "challenge";
  o.score = 5000;
  o.round = 4;
  o.kills = 60;
  o.hashesMatch = true;
  return o;
}

TEST(ServiceJudge, AcceptsOnlyWhatTheReSimulationShows) {
  struct Case {
    const char* what;
    void (*edit)(svc::ReplayOutcome&);
    int64_t score, round, kills;
    const char* reason;  // empty: accepted
    const char* board = "challenge";
    const char* dayKey = "";  // the day a daily board's submission is for
  };
  const auto daily = [](svc::ReplayOutcome& o) {
    o.mode = "daily";
    o.day = "2027-01-02";
  };
  const Case cases[] = {
      {"honest", [](svc::ReplayOutcome&) {}, 5000, 4, 60, ""},
      {"claimed more points", [](svc::ReplayOutcome&) {}, 5001, 4, 60, "claimed score 5001, the replay gives 5000"},
      {"claimed a later round", [](svc::ReplayOutcome&) {}, 5000, 5, 60, "claimed round 5"},
      {"claimed more kills", [](svc::ReplayOutcome&) {}, 5000, 4, 61, "claimed kills 61"},
      {"unknown version", [](svc::ReplayOutcome& o) { o.version = "9.9"; }, 5000, 4, 60, "version 9.9 is not one"},
      {"hash differs", [](svc::ReplayOutcome& o) { o.hashesMatch = false; o.firstBadStep = 120; }, 5000, 4, 60,
       "differs from the replay at step 120"},
      {"unreadable", [](svc::ReplayOutcome& o) { o.readable = false; o.reason = "not a replay file"; }, 5000, 4, 60,
       "cannot be read: not a replay file"},
      {"other mode", [](svc::ReplayOutcome& o) { o.mode = "easy"; }, 5000, 4, 60, "is a easy run"},
      {"the day's run on its day", daily, 5000, 4, 60, "", "daily", "2027-01-02"},
      {"the day's run sent for the day after", daily, 5000, 4, 60, "is the daily run of 2027-01-02, not of 2027-01-03",
       "daily", "2027-01-03"},
      {"a plain run on the daily board", [](svc::ReplayOutcome&) {}, 5000, 4, 60,
       "is a challenge run, not one for the daily board", "daily", "2027-01-02"},
      {"the day's run on the challenge board", daily, 5000, 4, 60, "is a daily run, not one for the challenge board"},
  };
  for (const Case& c : cases) {
    svc::ReplayOutcome o = Honest();
    c.edit(o);
    svc::Verdict v = svc::Judge(o, {"1.0"}, c.board, c.score, c.round, c.kills, c.dayKey);
    EXPECT_EQ(v.accepted, std::string(c.reason).empty()) << c.what;
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << c.what << ": " << v.reason;
  }
}

class ServiceQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    conninfo_ = PgCluster::Shared().NewDatabase();
    db_ = std::make_unique<svc::Db>(conninfo_);
    svc::ApplyMigrations(*db_);
  }
  int64_t Player(int n) {
    svc::Store s(*db_);
    return s.SignIn(std::string(31, 'x') + static_cast<char>(n), "P" + std::to_string(n), std::string(31, 't') + char(n),
                    60)
        .id;
  }
  int64_t Submit(int64_t player, int64_t claimed, nlohmann::json note, const std::string& board = "challenge") {
    svc::Store s(*db_);
    svc::NewSubmission n;
    n.player = player;
    n.board = board;
    n.dayKey = svc::DayKey(svc::TodayUtc());
    n.weekKey = svc::WeekKey(svc::TodayUtc());
    n.score = claimed;
    n.round = note.value("round", 1);
    n.kills = note.value("kills", 0);
    n.replay = note.dump();
    int64_t id = 0;
    EXPECT_TRUE(s.Submit(n, id));
    return id;
  }
  std::string Status(int64_t id) {
    auto s = svc::Store(*db_).GetSubmission(id);
    return s ? s->status + (s->reason ? ": " + *s->reason : "") : "missing";
  }
  std::string conninfo_;
  std::unique_ptr<svc::Db> db_;
};

TEST_F(ServiceQueue, VerifiedScoresRankAndRejectedOnesDoNot) {
  int64_t a = Player(1), b = Player(2);
  int64_t good = Submit(a, 700, {{"score", 700}});
  int64_t lower = Submit(a, 300, {{"score", 300}, {"n", 2}});
  int64_t cheat = Submit(b, 9000, {{"score", 100}});
  NoteChecker checker;
  while (svc::VerifyOne(*db_, checker, nullptr)) {
  }
  EXPECT_EQ(checker.checked, 3);
  EXPECT_EQ(Status(good), "verified");
  EXPECT_EQ(Status(lower), "verified");
  EXPECT_EQ(Status(cheat), "rejected: claimed score 9000, the replay gives 100");
  EXPECT_EQ(db_->Exec("SELECT count(*) FROM verify_queue").Int(0, 0), 0);
  // The best of a's two counts, on the all-time, day and week boards; b is on none.
  svc::Result r = db_->Exec("SELECT period_key, player_id, score FROM board_best ORDER BY period_key");
  ASSERT_EQ(r.Rows(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.Int(i, 1), a);
    EXPECT_EQ(r.Int(i, 2), 700);
  }
  EXPECT_EQ(svc::Store(*db_).VerifiedReplay(good).value_or(""), nlohmann::json({{"score", 700}}).dump());
  EXPECT_FALSE(svc::Store(*db_).VerifiedReplay(cheat));
}

TEST_F(ServiceQueue, TheSameRunInOtherBytesIsAcceptedOnce) {
  int64_t a = Player(5), b = Player(6);
  int64_t first = Submit(a, 10, {{"score", 10}, {"run", "r1"}});
  int64_t copy = Submit(b, 10, {{"score", 10}, {"run", "r1"}, {"padding", "other bytes"}});
  NoteChecker checker;
  while (svc::VerifyOne(*db_, checker, nullptr)) {
  }
  EXPECT_EQ(Status(first), "verified");
  EXPECT_EQ(Status(copy), "rejected: the same run was already submitted");
  EXPECT_EQ(db_->Exec("SELECT count(*) FROM board_best WHERE player_id = $1", {b}).Int(0, 0), 0);
}

TEST_F(ServiceQueue, AJobLeasedByAWorkerThatDiedComesBackAndGivesUpAfterItsAttempts) {
  int64_t a = Player(3);
  int64_t id = Submit(a, 10, {{"score", 10}});
  // A worker took the job and vanished: the lease is up, so the next worker takes it.
  db_->Exec("UPDATE verify_queue SET attempts = 1, not_before = now() - interval '1 second'");
  NoteChecker checker;
  EXPECT_TRUE(svc::VerifyOne(*db_, checker, nullptr));
  EXPECT_EQ(Status(id), "verified");
  int64_t poison = Submit(a, 10, {{"score", 10}, {"n", 2}});
  db_->Exec("UPDATE verify_queue SET attempts = 3, not_before = now() - interval '1 second'");
  EXPECT_TRUE(svc::VerifyOne(*db_, checker, nullptr));
  EXPECT_NE(Status(poison).find("rejected: the replay could not be verified"), std::string::npos);
  EXPECT_EQ(checker.checked, 1);  // the poisonous one was not run again
}

TEST_F(ServiceQueue, ALeasedJobIsNotTakenTwice) {
  int64_t a = Player(4);
  Submit(a, 10, {{"score", 10}});
  // Another worker holds the row while choosing: this one skips it and finds nothing.
  db_->Run("BEGIN");
  db_->Run("SELECT * FROM verify_queue FOR UPDATE");
  svc::Db second(conninfo_);
  NoteChecker checker;
  EXPECT_FALSE(svc::VerifyOne(second, checker, nullptr));
  db_->Run("COMMIT");
  EXPECT_TRUE(svc::VerifyOne(second, checker, nullptr));
  EXPECT_FALSE(svc::VerifyOne(second, checker, nullptr));  // leased and done: nothing more
}

}  // namespace
}  // namespace svctest
