#include "Migrations.h"
#include "RankIndex.h"
#include "ServiceFixture.h"
#include "Text.h"
#include "Worker.h"
#include "support/NoteChecker.h"
#include "engine/services/OnlineApi.h"

namespace svctest {
namespace {

using nlohmann::json;

// The encoding the game's client sends replays in.
std::string B64(const std::string& raw) { return eng::OnlineApi::Base64(raw); }

// Boards over HTTP with the rank index in Redis; scores verified by in-process workers.
class ServiceBoards : public ServiceTest {
 protected:
  void SetUp() override {
    redis_ = std::make_unique<RedisProc>();
    StartService({"--redis", "127.0.0.1:" + std::to_string(redis_->Port())});
    redisClient_ = std::make_unique<svc::Redis>("127.0.0.1", redis_->Port());
    index_ = std::make_unique<svc::RedisRankIndex>(*redisClient_);
  }
  std::string Submit(const Account& a, int64_t score, const std::string& board = "challenge",
                     const std::string& date = "") {
    // (A day's run names its day, as its replay does.)
    json note = {{"score", score}, {"mode", board}, {"day", date}, {"nonce", ++nonce_}};
    json body = {{"board", board}, {"score", score}, {"round", 1}, {"kills", 0}, {"replay", B64(note.dump())}};
    if (!date.empty()) body["date"] = date;
    HttpReply r = Http(Port(), "POST", "/v1/scores", body.dump(), Auth(a));
    EXPECT_EQ(r.status, 202) << r.body;
    return Body(r).value("id", "");
  }
  void VerifyAll() {
    while (svc::VerifyOne(Sql(), checker_, index_.get())) {
    }
  }
  json Get(const std::string& target, const Account* a = nullptr) {
    HttpReply r = Http(Port(), "GET", target, "", a ? Auth(*a) : std::map<std::string, std::string>{});
    EXPECT_EQ(r.status, 200) << target << ": " << r.body;
    return Body(r);
  }

  std::unique_ptr<RedisProc> redis_;
  std::unique_ptr<svc::Redis> redisClient_;
  std::unique_ptr<svc::RedisRankIndex> index_;
  NoteChecker checker_;
  int nonce_ = 0;
};

TEST_F(ServiceBoards, OnlyVerifiedBestScoresRankWithTiesSharingARank) {
  std::vector<Account> p;
  const char* names[] = {"Ada", "Bo", "Cy", "Di", "Ed"};
  for (int i = 0; i < 5; ++i) p.push_back(SignIn(20 + i, names[i]));
  Submit(p[0], 500);
  Submit(p[0], 900);  // Ada's best
  Submit(p[1], 700);
  Submit(p[2], 700);
  Submit(p[3], 100);
  // Ed's claim is not what his run shows: rejected, never ranked.
  json note = {{"score", 5}, {"mode", "challenge"}};
  json cheat = {{"board", "challenge"}, {"score", 99999}, {"round", 1}, {"kills", 0}, {"replay", B64(note.dump())}};
  std::string cheatId = Body(Http(Port(), "POST", "/v1/scores", cheat.dump(), Auth(p[4])))["id"];
  // Pending scores are not on the board.
  EXPECT_EQ(Get("/v1/boards/challenge/all/top")["total"], 0);
  VerifyAll();
  json st = Get("/v1/scores/" + cheatId, &p[4]);
  EXPECT_EQ(st["status"], "rejected");
  EXPECT_NE(st["reason"].get<std::string>().find("claimed score 99999"), std::string::npos);

  for (const char* period : {"all", "day", "week"}) {
    json top = Get(std::string("/v1/boards/challenge/") + period + "/top?n=10", &p[2]);
    EXPECT_EQ(top["total"], 4) << period;
    ASSERT_EQ(top["entries"].size(), 4u) << period;
    EXPECT_EQ(top["entries"][0]["name"], "Ada");
    EXPECT_EQ(top["entries"][0]["score"], 900);
    EXPECT_EQ(top["entries"][1]["rank"], 2);
    EXPECT_EQ(top["entries"][2]["rank"], 2);  // Bo and Cy tie
    EXPECT_EQ(top["entries"][2]["position"], 3);
    EXPECT_EQ(top["entries"][3]["rank"], 4);
    EXPECT_EQ(top["me"]["rank"], 2);
    EXPECT_EQ(top["me"]["score"], 700);
  }
  EXPECT_EQ(Get("/v1/boards/challenge/day/top")["key"], svc::DayKey(svc::TodayUtc()));
  EXPECT_EQ(Get("/v1/boards/challenge/week/top")["key"], svc::WeekKey(svc::TodayUtc()));
  EXPECT_EQ(Get("/v1/boards/challenge/day/top?date=2020-01-01")["total"], 0);
  EXPECT_EQ(Get("/v1/boards/insanity/all/top")["total"], 0);

  json around = Get("/v1/boards/challenge/all/around-me?n=1", &p[3]);
  ASSERT_EQ(around["entries"].size(), 2u);
  EXPECT_EQ(around["entries"][1]["name"], "Di");
  EXPECT_EQ(around["me"]["rank"], 4);
  json page = Get("/v1/boards/challenge/all/page?from=2&n=2");
  ASSERT_EQ(page["entries"].size(), 2u);
  EXPECT_EQ(page["entries"][0]["position"], 2);
  EXPECT_TRUE(page["me"].is_null());
  json rank = Get("/v1/boards/challenge/all/rank?player=" + p[0].player);
  EXPECT_EQ(rank["me"]["rank"], 1);
  EXPECT_EQ(Http(Port(), "GET", "/v1/boards/challenge/all/rank?player=" + p[4].player).status, 404);
  // The best run can be watched.
  std::string scoreId = Get("/v1/boards/challenge/all/top")["entries"][0]["score_id"];
  HttpReply replay = Http(Port(), "GET", "/v1/replays/" + scoreId);
  EXPECT_EQ(replay.status, 200);
  EXPECT_EQ(replay.headers["content-type"], "application/octet-stream");
  EXPECT_NE(replay.body.find("900"), std::string::npos);
}

TEST_F(ServiceBoards, TheDailyBoardIsKeyedByTheRunsDay) {
  Account a = SignIn(30, "Ada"), b = SignIn(31, "Bo");
  std::string today = svc::DayKey(svc::TodayUtc()), yesterday = svc::DayKey(svc::TodayUtc() - 1);
  Submit(a, 300, "daily", today);
  Submit(b, 400, "daily", yesterday);  // begun before midnight
  VerifyAll();
  json t = Get("/v1/boards/daily/day/top?date=" + today);
  ASSERT_EQ(t["entries"].size(), 1u);
  EXPECT_EQ(t["entries"][0]["name"], "Ada");
  json y = Get("/v1/boards/daily/day/top?date=" + yesterday);
  ASSERT_EQ(y["entries"].size(), 1u);
  EXPECT_EQ(y["entries"][0]["name"], "Bo");
  EXPECT_EQ(Get("/v1/boards/challenge/all/top")["total"], 0);  // the daily is a board of its own
  EXPECT_EQ(Http(Port(), "GET", "/v1/boards/daily/all/top").status, 404);
}

TEST_F(ServiceBoards, AServerStartingLaterRebuildsTheIndexFromPostgres) {
  Account a = SignIn(40, "Ada");
  Submit(a, 321);
  VerifyAll();
  redisClient_->Command({"FLUSHALL"});  // the index is lost; PostgreSQL is the truth
  ServerProc second(conninfo_, {"--redis", "127.0.0.1:" + std::to_string(redis_->Port())});
  HttpReply r = Http(second.Port(), "GET", "/v1/boards/challenge/all/top");
  EXPECT_EQ(Body(r)["total"], 1) << r.body;
  EXPECT_EQ(Body(r)["entries"][0]["score"], 321);
}

}  // namespace
}  // namespace svctest
