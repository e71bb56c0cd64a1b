#include <thread>

#include "Crypto.h"
#include "ServiceFixture.h"
#include "engine/services/OnlineApi.h"

namespace svctest {
namespace {

using nlohmann::json;

// The encoding the game's client sends replays in.
std::string B64(const std::string& raw) { return eng::OnlineApi::Base64(raw); }

json Submission(const std::string& replay, int64_t score = 1200) {
  return {{"board", "challenge"}, {"score", score}, {"round", 3}, {"kills", 40}, {"replay", B64(replay)}};
}

class ServiceApi : public ServiceTest {
 protected:
  void SetUp() override { StartService(); }

  // Everything a hostile request could have changed.
  std::string Snapshot() {
    std::string s;
    for (const char* q :
         {"SELECT string_agg(id || ':' || name || ':' || encode(secret_hash, 'hex'), ',' ORDER BY id) FROM players",
          "SELECT count(*) FROM sessions",
          "SELECT string_agg(id || ':' || status || ':' || score, ',' ORDER BY id) FROM submissions",
          "SELECT count(*) FROM replays", "SELECT count(*) FROM verify_queue",
          "SELECT string_agg(player_id || ':' || id || ':' || progress || ':' || coalesce(unlocked_at::text, '-'), ',' "
          "ORDER BY player_id, id) FROM achievements",
          "SELECT count(*) FROM board_best"}) {
      svc::Result r = Sql().Exec(q);
      s += (r.IsNull(0, 0) ? "-" : r.Text(0, 0)) + "\n";
    }
    return s;
  }
};

TEST_F(ServiceApi, SignInMakesOnePlayerPerSecretAndTokensEndWhenSignedOut) {
  Account a = SignIn(1, "  Dolly ");
  Account again = SignIn(1, "Ignored");
  Account b = SignIn(2);
  EXPECT_EQ(a.player, again.player);
  EXPECT_NE(a.token, again.token);  // each device its own token
  EXPECT_NE(a.player, b.player);
  EXPECT_EQ(Body(Http(Port(), "GET", "/v1/me", "", Auth(a)))["name"], "Dolly");
  EXPECT_EQ(Body(Http(Port(), "GET", "/v1/me", "", Auth(b)))["name"], "Sheep " + b.player);
  // Only the hashes are kept: neither the secret nor the token is in the database.
  svc::Result r = Sql().Exec("SELECT encode(secret_hash, 'hex') FROM players ORDER BY id");
  EXPECT_EQ(r.Text(0, 0), svc::ToHex(svc::Sha256(*svc::FromHex(a.secret))));
  EXPECT_EQ(Sql().Exec("SELECT count(*) FROM sessions WHERE encode(token_hash, 'hex') = $1", {a.token}).Int(0, 0), 0);

  EXPECT_EQ(Http(Port(), "DELETE", "/v1/session", "", Auth(a)).status, 200);
  HttpReply replayed = Http(Port(), "GET", "/v1/me", "", Auth(a));
  EXPECT_EQ(replayed.status, 401);
  EXPECT_EQ(Http(Port(), "GET", "/v1/me", "", Auth(again)).status, 200);  // the other device stays in
}

TEST_F(ServiceApi, NamesChangeAndFollowTheRules) {
  Account a = SignIn(3);
  HttpReply r = Http(Port(), "PUT", "/v1/me/name", json{{"name", "  Shaun the Sheep  "}}.dump(), Auth(a));
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(Body(r)["name"], "Shaun the Sheep");
  EXPECT_EQ(Body(Http(Port(), "GET", "/v1/me", "", Auth(a)))["name"], "Shaun the Sheep");
}

TEST_F(ServiceApi, SubmissionsArePendingOwnAndOnce) {
  Account a = SignIn(4), b = SignIn(5);
  HttpReply r = Http(Port(), "POST", "/v1/scores", Submission("run of a").dump(), Auth(a));
  ASSERT_EQ(r.status, 202) << r.body;
  std::string id = Body(r)["id"];
  EXPECT_EQ(Body(r)["status"], "pending");
  json st = Body(Http(Port(), "GET", "/v1/scores/" + id, "", Auth(a)));
  EXPECT_EQ(st["status"], "pending");
  EXPECT_EQ(st["score"], 1200);
  EXPECT_TRUE(st["reason"].is_null());
  EXPECT_EQ(Http(Port(), "GET", "/v1/scores/" + id, "", Auth(b)).status, 404);  // not b's to see
  EXPECT_EQ(Http(Port(), "GET", "/v1/replays/" + id).status, 404);             // not verified yet
  // The same file again, from anyone, is refused: a copied run is not a new one.
  EXPECT_EQ(Http(Port(), "POST", "/v1/scores", Submission("run of a", 5).dump(), Auth(b)).status, 409);
  EXPECT_EQ(Sql().Exec("SELECT count(*) FROM verify_queue").Int(0, 0), 1);
}

TEST_F(ServiceApi, HostileRequestsAreRefusedWithAReasonAndChangeNothing) {
  Account a = SignIn(6, "Dolly"), b = SignIn(7, "Shaun");
  Account gone = SignIn(8);
  ASSERT_EQ(Http(Port(), "DELETE", "/v1/session", "", Auth(gone)).status, 200);
  ASSERT_EQ(Http(Port(), "POST", "/v1/scores", Submission("first").dump(), Auth(a)).status, 202);
  ASSERT_EQ(Http(Port(), "POST", "/v1/achievements",
                 json{{"achievements", {{{"id", "tufton.achievement.tutorial"}, {"progress", 40}}}}}.dump(), Auth(a))
                .status,
            200);
  std::string aScore = std::to_string(Sql().Exec("SELECT max(id) FROM submissions").Int(0, 0));
  json ok = Submission("second");
  auto with = [&](const char* k, json v) {
    json j = ok;
    j[k] = v;
    return j.dump();
  };
  auto without = [&](const char* k) {
    json j = ok;
    j.erase(k);
    return j.dump();
  };
  enum Who { None, A, B, Gone, Forged };
  struct Case {
    const char* what;
    const char* method;
    std::string target, body;
    Who who;
    int status;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"bad JSON", "POST", "/v1/scores", "{\"board\": \"challenge\",", A, 400, "not valid JSON"},
      {"not an object", "POST", "/v1/scores", "[1,2,3]", A, 400, "JSON object"},
      {"score as a string", "POST", "/v1/scores", with("score", "1200"), A, 400, "score must be an integer"},
      {"score as a fraction", "POST", "/v1/scores", with("score", 12.5), A, 400, "score must be an integer"},
      {"negative score", "POST", "/v1/scores", with("score", -1), A, 400, "score must be an integer from 0"},
      {"huge score", "POST", "/v1/scores", with("score", 1e15), A, 400, "score must be an integer"},
      {"huge integer", "POST", "/v1/scores",
       "{\"board\":\"challenge\",\"score\":123456789012345678901234567890,\"round\":1,\"kills\":0,\"replay\":\"eA==\"}",
       A, 400, "score must be an integer"},
      {"round zero", "POST", "/v1/scores", with("round", 0), A, 400, "round must be an integer from 1"},
      {"kills a list", "POST", "/v1/scores", with("kills", json::array({1})), A, 400, "kills must be an integer"},
      {"unknown board", "POST", "/v1/scores", with("board", "easy"), A, 400, "board must be"},
      {"no replay", "POST", "/v1/scores", without("replay"), A, 400, "missing field \"replay\""},
      {"replay not base64", "POST", "/v1/scores", with("replay", "%%%"), A, 400, "replay must be base64"},
      {"replay too large", "POST", "/v1/scores", with("replay", std::string(44000, 'A')), A, 400, "larger than 32 KiB"},
      {"date on a normal board", "POST", "/v1/scores", with("date", "2027-01-01"), A, 400, "only for the daily"},
      {"daily from last year", "POST", "/v1/scores",
       json{{"board", "daily"}, {"score", 1}, {"round", 1}, {"kills", 1}, {"date", "2020-01-01"}, {"replay", "eA=="}}.dump(),
       A, 400, "today or yesterday"},
      {"another player's id in a score", "POST", "/v1/scores", with("player", b.player), A, 400,
       "unknown field \"player\""},
      {"no token", "POST", "/v1/scores", ok.dump(), None, 401, "sign in"},
      {"signed-out token replayed", "POST", "/v1/scores", ok.dump(), Gone, 401, "signed out"},
      {"forged token", "POST", "/v1/scores", ok.dump(), Forged, 401, "unknown"},
      {"long name", "PUT", "/v1/me/name", json{{"name", std::string(25, 'x')}}.dump(), A, 400, "longer than 24"},
      {"name with a control", "PUT", "/v1/me/name", json{{"name", "Dol\x1bly"}}.dump(), A, 400, "control"},
      {"name with an override", "PUT", "/v1/me/name", json{{"name", "Dolly\u202e"}}.dump(), A, 400, "bidirectional"},
      {"name as a number", "PUT", "/v1/me/name", json{{"name", 5}}.dump(), A, 400, "name must be a string"},
      {"renaming another player", "PUT", "/v1/me/name", json{{"name", "Mine"}, {"player", b.player}}.dump(), A, 400,
       "unknown field \"player\""},
      {"short secret", "POST", "/v1/session", json{{"secret", "abcd"}}.dump(), None, 400, "64 hex digits"},
      {"secret not hex", "POST", "/v1/session", json{{"secret", std::string(64, 'g')}}.dump(), None, 400, "64 hex"},
      {"sign-in with a long name", "POST", "/v1/session",
       json{{"secret", Secret(99)}, {"name", std::string(30, 'n')}}.dump(), None, 400, "longer than 24"},
      {"progress over 100", "POST", "/v1/achievements",
       json{{"achievements", {{{"id", "tufton.achievement.tutorial"}, {"progress", 101}}}}}.dump(), A, 400,
       "progress must be"},
      {"negative progress", "POST", "/v1/achievements",
       json{{"achievements", {{{"id", "tufton.achievement.tutorial"}, {"progress", -5}}}}}.dump(), A, 400,
       "progress must be"},
      {"unknown achievement", "POST", "/v1/achievements",
       json{{"achievements", {{{"id", "tufton.achievement.everything"}, {"progress", 100}}}}}.dump(), A, 400,
       "unknown achievement"},
      {"unlock at a bad time", "POST", "/v1/achievements",
       json{{"achievements", {{{"id", "tufton.achievement.tutorial"}, {"progress", 100}, {"unlocked_at", "soon"}}}}}
           .dump(),
       A, 400, "unlocked_at"},
      {"achievements of another player", "POST", "/v1/achievements",
       json{{"achievements", json::array()}, {"player", b.player}}.dump(), A, 400, "unknown field \"player\""},
      {"another player's score", "GET", "/v1/scores/" + aScore, "", B, 404, "no such score"},
      {"score id not a number", "GET", "/v1/scores/1%20OR%201=1", "", A, 404, "no such score"},
      {"page from zero", "GET", "/v1/boards/challenge/all/page?from=0", "", None, 400, "from must be"},
      {"top of a thousand", "GET", "/v1/boards/challenge/all/top?n=1000", "", None, 400, "n must be"},
      {"top with SQL", "GET", "/v1/boards/challenge/all/top?n=1;DROP%20TABLE%20players", "", None, 400, "n must be"},
      {"date on all-time", "GET", "/v1/boards/challenge/all/top?date=2027-01-01", "", None, 400, "date is not"},
      {"bad date", "GET", "/v1/boards/challenge/day/top?date=2027-02-30", "", None, 400, "date must be"},
      {"unknown query", "GET", "/v1/boards/challenge/all/top?player_id=1", "", None, 400, "unknown query"},
      {"unknown board", "GET", "/v1/boards/easy/all/top", "", None, 404, "no such board"},
      {"around-me signed out", "GET", "/v1/boards/challenge/all/around-me", "", None, 401, "sign in"},
      {"wrong method", "GET", "/v1/scores", "", A, 405, "method"},
  };
  std::string before = Snapshot();
  for (const Case& c : cases) {
    std::map<std::string, std::string> h;
    if (c.who == A) h = Auth(a);
    if (c.who == B) h = Auth(b);
    if (c.who == Gone) h = Auth(gone);
    if (c.who == Forged) h = {{"Authorization", "Bearer " + std::string(64, 'a')}};
    HttpReply r = Http(Port(), c.method, c.target, c.body, h);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    json j = Body(r);
    ASSERT_TRUE(j.contains("error")) << c.what << ": " << r.body;
    EXPECT_NE(j["error"].get<std::string>().find(c.reason), std::string::npos) << c.what << ": " << r.body;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ServiceApi, TransportRefusesOversizedAndBrokenRequests) {
  Account a = SignIn(9);
  std::string before = Snapshot();
  HttpReply big = Http(Port(), "PUT", "/v1/me/name", "{\"name\":\"" + std::string(20000, 'x') + "\"}", Auth(a));
  EXPECT_EQ(big.status, 413);
  HttpReply bigScore = Http(Port(), "POST", "/v1/scores", std::string(70000, ' '), Auth(a));
  EXPECT_EQ(bigScore.status, 413);
  HttpReply garbage = RawHttp(Port(), "HELLO THERE\r\n\r\n");
  EXPECT_EQ(garbage.status, 400);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ServiceApi, AchievementsMergeSoUnlocksStayAndProgressOnlyGrows) {
  Account a = SignIn(10);
  auto post = [&](json list) {
    HttpReply r = Http(Port(), "POST", "/v1/achievements", json{{"achievements", list}}.dump(), Auth(a));
    EXPECT_EQ(r.status, 200) << r.body;
    std::map<std::string, json> byId;
    json body = Body(r);
    for (const json& e : body["achievements"]) byId[e["id"].get<std::string>()] = e;
    return byId;
  };
  const std::string t = "tufton.achievement.tutorial", p = "tufton.achievement.practice";
  auto m = post(json::array({{{"id", t}, {"progress", 50}}, {{"id", p}, {"progress", 100}, {"unlocked_at", "2026-05-01T10:00:00Z"}}}));
  EXPECT_EQ(m[t]["progress"], 50);
  EXPECT_TRUE(m[t]["unlocked_at"].is_null());
  EXPECT_EQ(m[p]["unlocked_at"], "2026-05-01T10:00:00Z");
  // Another device knows less: nothing goes back.
  m = post(json::array({{{"id", t}, {"progress", 20}}, {{"id", p}, {"progress", 0}, {"unlocked_at", nullptr}}}));
  EXPECT_EQ(m[t]["progress"], 50);
  EXPECT_EQ(m[p]["progress"], 100);
  EXPECT_EQ(m[p]["unlocked_at"], "2026-05-01T10:00:00Z");
  // An earlier unlock wins; a later one does not move it.
  m = post(json::array({{{"id", p}, {"progress", 100}, {"unlocked_at", "2026-04-01T10:00:00Z"}}}));
  EXPECT_EQ(m[p]["unlocked_at"], "2026-04-01T10:00:00Z");
  m = post(json::array({{{"id", p}, {"progress", 100}, {"unlocked_at", "2026-06-01T10:00:00Z"}}}));
  EXPECT_EQ(m[p]["unlocked_at"], "2026-04-01T10:00:00Z");
  // A new device with the same secret gets it all.
  Account device2 = SignIn(10);
  json list = Body(Http(Port(), "GET", "/v1/achievements", "", Auth(device2)))["achievements"];
  ASSERT_EQ(list.size(), 2u);
}

TEST_F(ServiceApi, CorsAnswersTheBrowserBuildsOriginOnly) {
  HttpReply pre = Http(Port(), "OPTIONS", "/v1/scores", "", {{"Origin", "http://127.0.0.1:8018"},
                                                             {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(pre.status, 204);
  EXPECT_EQ(pre.headers["access-control-allow-origin"], "http://127.0.0.1:8018");
  EXPECT_NE(pre.headers["access-control-allow-headers"].find("Authorization"), std::string::npos);
  HttpReply other = Http(Port(), "GET", "/v1/health", "", {{"Origin", "http://evil.example"}});
  EXPECT_EQ(other.status, 200);
  EXPECT_EQ(other.headers.count("access-control-allow-origin"), 0u);
}

class ServiceLimits : public ServiceTest {
 protected:
  void SetUp() override { StartService({"--limit-address", "8", "--limit-player", "1000", "--limit-submissions", "2"}); }
};

TEST_F(ServiceLimits, TooManyRequestsGet429WithRetryAfter) {
  Account a = SignIn(11);
  int s1 = Http(Port(), "POST", "/v1/scores", Submission("one").dump(), Auth(a)).status;
  int s2 = Http(Port(), "POST", "/v1/scores", Submission("two").dump(), Auth(a)).status;
  HttpReply s3 = Http(Port(), "POST", "/v1/scores", Submission("three").dump(), Auth(a));
  EXPECT_EQ(s1, 202);
  EXPECT_EQ(s2, 202);
  EXPECT_EQ(s3.status, 429);
  EXPECT_GE(std::stoi(s3.headers["retry-after"]), 1);
  EXPECT_EQ(Sql().Exec("SELECT count(*) FROM submissions").Int(0, 0), 2);
  HttpReply r;
  for (int i = 0; i < 8; ++i) r = Http(Port(), "GET", "/v1/health");
  EXPECT_EQ(r.status, 429);  // the address's budget is spent
  EXPECT_GE(std::stoi(r.headers["retry-after"]), 1);
}

class ServiceBehindAProxy : public ServiceTest {
 protected:
  void SetUp() override { StartService({"--limit-address", "3", "--trusted-proxy", "127.0.0.1"}); }
};

TEST_F(ServiceBehindAProxy, LimitsCountTheForwardedAddress) {
  auto from = [&](const char* addr) { return Http(Port(), "GET", "/v1/health", "", {{"X-Forwarded-For", addr}}).status; };
  EXPECT_EQ(from("203.0.113.9, 10.0.0.1"), 200);
  EXPECT_EQ(from("10.0.0.1"), 200);
  EXPECT_EQ(from("10.0.0.1"), 200);
  EXPECT_EQ(from("10.0.0.1"), 429);
  EXPECT_EQ(from("10.0.0.2"), 200);  // another player behind the same balancer
}

class ServiceTokens : public ServiceTest {
 protected:
  void SetUp() override { StartService({"--token-seconds", "1"}); }
};

TEST_F(ServiceTokens, ExpiredTokensAreRefused) {
  Account a = SignIn(12);
  EXPECT_EQ(Http(Port(), "GET", "/v1/me", "", Auth(a)).status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  HttpReply r = Http(Port(), "GET", "/v1/me", "", Auth(a));
  EXPECT_EQ(r.status, 401);
  EXPECT_NE(r.body.find("expired"), std::string::npos);
}

}  // namespace
}  // namespace svctest
