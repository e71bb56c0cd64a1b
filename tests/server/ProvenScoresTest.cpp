#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ServiceFixture.h"
#include "app/Replay.h"
#include "engine/core/UtcDate.h"
#include "engine/render/TextFormat.h"
#include "engine/services/OnlineApi.h"

namespace svctest {
namespace {

using nlohmann::json;

// The encoding the game's client sends replays in.
std::string B64(const std::vector<uint8_t>& raw) { return eng::OnlineApi::Base64(std::string(raw.begin(), raw.end())); }

// Today (UTC), and the day before, as the server counts them.
std::string Day(int back = 0) { return eng::utc::FormatDate(eng::utc::DayOfUtcSeconds(std::time(nullptr)) - back); }

// A run the bot played in the real game, headless, with its replay recorded; `mode` is
// the program's options that pick it.
app::Replay BotRun(int seed, const std::string& mode = "--mode challenge") {
  std::string dir = TempDir("tufton-botrun-");
  std::string file = dir + "/run.replay";
  std::string cmd = std::string(TUFTON_BINARY) + " --headless " + mode + " --autoplay --autoplay-rounds 2 --seed " +
                    std::to_string(seed) + " --frames 30000 --profile " + dir + "/profile --record " + file +
                    " >" + dir + "/log 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  app::Replay r;
  std::string error;
  EXPECT_TRUE(app::ReadReplayFile(file, r, error)) << error;
  std::filesystem::remove_all(dir);
  return r;
}

// Servers and workers on one database; submissions go in over HTTP, verdicts come back.
class ProvenScores : public ServiceTest {
 protected:
  void StartWorkers(int n, const std::vector<std::string>& extra = {}) {
    for (int i = 0; i < n; ++i) {
      logs_.push_back(TempDir("tufton-worker-"));
      std::vector<std::string> argv = {BuildDir() + "/server/tufton-verify", "--db", conninfo_, "--poll-ms", "50"};
      argv.insert(argv.end(), extra.begin(), extra.end());
      workers_.push_back(std::make_unique<Child>(argv, logs_.back() + "/log"));
    }
  }
  void TearDown() override {
    workers_.clear();
    for (const auto& d : logs_) std::filesystem::remove_all(d);
  }
  HttpReply Submit(int port, const Account& a, const app::Replay& r, int64_t score, int64_t round, int64_t kills,
                   const std::string& board = "challenge", const std::string& date = "") {
    json body = {{"board", board}, {"score", score}, {"round", round}, {"kills", kills},
                 {"replay", B64(app::EncodeReplay(r))}};
    if (!date.empty()) body["date"] = date;
    return Http(port, "POST", "/v1/scores", body.dump(), Auth(a));
  }
  std::string Claim(int port, const Account& a, const app::Replay& r) {
    HttpReply h = Submit(port, a, r, r.score, r.round, r.kills);
    EXPECT_EQ(h.status, 202) << h.body;
    return Body(h).value("id", "");
  }
  json Verdict(int port, const Account& a, const std::string& id) {
    for (int i = 0; i < 1200; ++i) {
      json s = Body(Http(port, "GET", "/v1/scores/" + id, "", Auth(a)));
      if (s.value("status", "") != "pending") return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {{"status", "still pending"}};
  }

  std::vector<std::unique_ptr<Child>> workers_;
  std::vector<std::string> logs_;
};

TEST_F(ProvenScores, EditedRunsAreRejectedAndAnHonestBotRunIsAccepted) {
  StartService();
  StartWorkers(1);
  app::Replay honest = BotRun(5), other = BotRun(6);
  ASSERT_GT(honest.score, 0);
  ASSERT_FALSE(honest.commands.empty());
  Account cheat = SignIn(50, "Cheat"), player = SignIn(51, "Honest");

  app::Replay score = honest;
  score.score += 1000;
  app::Replay command = honest;
  for (auto& c : command.commands)
    if (c.kind == game::CommandKind::Levels) {
      c.arg = (c.arg + 13) % 27;  // another colour mixed
      break;
    }
  app::Replay seed = honest;
  seed.seed += 1;
  app::Replay version = honest;
  version.gameVersion = "0.0.0-elsewhere";
  struct Case {
    const char* what;
    const app::Replay* run;
    int64_t extraClaim;
    const char* reason;
  };
  const Case cases[] = {
      {"edited score", &score, 0, "differs"},
      {"edited command", &command, 0, "differs"},
      {"edited seed", &seed, 0, "differs"},
      {"unknown version", &version, 0, "is not one this service knows"},
      {"claim above the run", &other, 1, "claimed score"},
  };
  for (const Case& c : cases) {
    HttpReply h = Submit(Port(), cheat, *c.run, c.run->score + c.extraClaim, c.run->round, c.run->kills);
    ASSERT_EQ(h.status, 202) << c.what << ": " << h.body;
    json v = Verdict(Port(), cheat, Body(h)["id"]);
    EXPECT_EQ(v["status"], "rejected") << c.what << ": " << v.dump();
    EXPECT_NE(v.value("reason", json("")).get<std::string>().find(c.reason), std::string::npos)
        << c.what << ": " << v.dump();
  }
  std::string id = Claim(Port(), player, honest);
  json v = Verdict(Port(), player, id);
  EXPECT_EQ(v["status"], "verified") << v.dump();
  // Another player sending the same run: refused at the door.
  EXPECT_EQ(Submit(Port(), cheat, honest, honest.score, honest.round, honest.kills).status, 409);
  json top = Body(Http(Port(), "GET", "/v1/boards/challenge/all/top"));
  ASSERT_EQ(top["entries"].size(), 1u) << top.dump();
  EXPECT_EQ(top["entries"][0]["name"], "Honest");
  EXPECT_EQ(top["entries"][0]["score"], honest.score);
}

// The day's run is proven on the day's seed and ranks on that day's board only; Easy runs
// count on Challenge's board, as the game's own boards keep them.
TEST_F(ProvenScores, TheDaysRunRanksOnlyOnItsDayAndAnEasyRunOnChallenge) {
  StartService();
  StartWorkers(1);
  app::Replay today = BotRun(0, "--date " + Day()), yesterday = BotRun(0, "--date " + Day(1)),
              older = BotRun(0, "--date " + Day(2));
  app::Replay plain = BotRun(12), easy = BotRun(13, "--mode easy");
  ASSERT_GE(today.dailyDay, 0);
  ASSERT_GT(today.score, 0);
  Account cheat = SignIn(90, "Cheat"), player = SignIn(91, "Daily");
  struct Case {
    const char* what;
    const Account* who;
    const app::Replay* run;
    std::string board, date;
    const char* reason;  // empty: verified
  };
  const Case cases[] = {
      {"yesterday's waves claimed for today", &cheat, &yesterday, "daily", Day(),
       "is the daily run of"},
      {"a plain run on the daily board", &cheat, &plain, "daily", Day(), "not one for the daily board"},
      {"a day's run on the challenge board", &cheat, &older, "challenge", "", "not one for the challenge board"},
      {"the day's run on its day", &player, &today, "daily", Day(), ""},
      {"an Easy run on challenge", &player, &easy, "challenge", "", ""},
  };
  for (const Case& c : cases) {
    HttpReply h = Submit(Port(), *c.who, *c.run, c.run->score, c.run->round, c.run->kills, c.board, c.date);
    ASSERT_EQ(h.status, 202) << c.what << ": " << h.body;
    json v = Verdict(Port(), *c.who, Body(h)["id"]);
    EXPECT_EQ(v["status"], *c.reason ? "rejected" : "verified") << c.what << ": " << v.dump();
    if (*c.reason) {
      EXPECT_NE(v.value("reason", json("")).get<std::string>().find(c.reason), std::string::npos)
          << c.what << ": " << v.dump();
    }
  }
  json day = Body(Http(Port(), "GET", "/v1/boards/daily/day/top?date=" + Day()));
  ASSERT_EQ(day["entries"].size(), 1u) << day.dump();
  EXPECT_EQ(day["entries"][0]["name"], "Daily");
  EXPECT_EQ(day["entries"][0]["score"], today.score);
  json before = Body(Http(Port(), "GET", "/v1/boards/daily/day/top?date=" + Day(1)));
  EXPECT_EQ(before["total"], 0) << before.dump();
  json challenge = Body(Http(Port(), "GET", "/v1/boards/challenge/all/top"));
  ASSERT_EQ(challenge["entries"].size(), 1u) << challenge.dump();
  EXPECT_EQ(challenge["entries"][0]["score"], easy.score);
}

// The program itself, a bot playing with --service: its Challenge run and the day's run
// wait on the server as pending, the real verifier proves both, and they rank.
TEST_F(ProvenScores, TheProgramsOwnBotRunsArePendingThenVerifiedAndRank) {
  StartService();
  const std::string profile = TempDir("tufton-program-");
  logs_.push_back(profile);
  const std::string url = "http://127.0.0.1:" + std::to_string(Port());
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--mode", "challenge", "--seed", "5"}, std::vector<std::string>{"--mode", "daily"}}) {
    std::vector<std::string> argv = {BuildDir() + "/tufton", "--headless", "--autoplay", "--autoplay-rounds", "1",
                                     "--frames", "6000", "--profile", profile + "/p", "--service", url};
    argv.insert(argv.end(), mode.begin(), mode.end());
    Child run(argv, profile + "/run.txt", {{"SDL_VIDEODRIVER", "dummy"}, {"ALSOFT_DRIVERS", "null"}});
    for (int i = 0; i < 12000 && run.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(run.Stop(), 0) << run.Log();
  }
  const char* rows = "SELECT board, day_key, status, score FROM submissions ORDER BY id";
  svc::Result sent = Sql().Exec(rows);
  ASSERT_EQ(sent.Rows(), 2);
  EXPECT_EQ(sent.Text(0, 0), "challenge");
  EXPECT_EQ(sent.Text(1, 0), "daily");
  EXPECT_EQ(sent.Text(1, 1), Day());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(sent.Text(i, 2), "pending") << sent.Text(i, 0);

  StartWorkers(1);
  for (int i = 0; i < 600 && Sql().Exec("SELECT count(*) FROM verify_queue").Int(0, 0) > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  svc::Result judged = Sql().Exec("SELECT board, status, coalesce(reason, ''), score FROM submissions ORDER BY id");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(judged.Text(i, 1), "verified") << judged.Text(i, 0) << ": " << judged.Text(i, 2);

  // The program's own report finds both on the world's boards, with the player's rank.
  Child scores({BuildDir() + "/tufton", "--profile", profile + "/p", "--scores", "--service", url}, profile + "/scores.txt");
  for (int i = 0; i < 1000 && scores.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(scores.Stop(), 0);
  const std::string out = scores.Log();
  for (const std::string& board : {std::string("World Challenge leaderboard, all time"),
                                   std::string("World Daily leaderboard, today (") + Day()}) {
    const size_t at = out.find(board);
    ASSERT_NE(at, std::string::npos) << board << "\n" << out;
    const std::string part = out.substr(at, out.find("World ", at + 1) - at);
    EXPECT_NE(part.find("): #1 with"), std::string::npos) << part;
  }
  EXPECT_NE(out.find(eng::FormatGrouped(judged.Int(1, 3))), std::string::npos) << out;

  // Anyone may watch the world's best run of each board, fetched from the server: it plays
  // out with every state hash matching.
  const struct {
    const char* board;
    int64_t score;
  } best[] = {{"tufton.leaderboard.challenge", judged.Int(0, 3)}, {"tufton.leaderboard.daily", judged.Int(1, 3)}};
  for (const auto& b : best) {
    Child watch({BuildDir() + "/tufton", "--headless", "--replay", std::string("world:") + b.board, "--service", url,
                 "--profile", profile + "/viewer"},
                profile + "/watch-" + std::string(b.board) + ".txt", {{"SDL_VIDEODRIVER", "dummy"}, {"ALSOFT_DRIVERS", "null"}});
    for (int i = 0; i < 6000 && watch.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(watch.Stop(), 0) << b.board << "\n" << watch.Log();
    const std::string seen = watch.Log();
    EXPECT_NE(seen.find("run of " + std::to_string(b.score) + " points, the world's best of " + b.board),
              std::string::npos) << seen;
    EXPECT_NE(seen.find("score " + std::to_string(b.score) + ","), std::string::npos) << seen;
    EXPECT_NE(seen.find("state hashes matched"), std::string::npos) << seen;
  }
  EXPECT_FALSE(std::filesystem::exists(profile + "/viewer/device.secret"));  // watching makes no account
}

TEST_F(ProvenScores, TwoServersAndThreeWorkersShareOneDatabase) {
  StartService();
  ServerProc second(conninfo_);
  StartWorkers(3);
  std::vector<app::Replay> honest = {BotRun(7), BotRun(8)};
  std::vector<Account> players;
  std::vector<std::pair<int, std::string>> submitted;  // (port, id)
  for (int i = 0; i < 12; ++i) {
    players.push_back(SignIn(60 + i));
    int port = i % 2 ? second.Port() : Port();
    app::Replay r = honest[i % 2];
    if (i >= 2) r.seed += static_cast<uint64_t>(i);  // the rest are edited runs, each its own
    HttpReply h = Submit(port, players.back(), r, r.score, r.round, r.kills);
    ASSERT_EQ(h.status, 202) << h.body;
    submitted.push_back({port, Body(h)["id"]});
  }
  int verified = 0, rejected = 0;
  for (size_t i = 0; i < submitted.size(); ++i) {
    // Either server answers for any submission.
    int port = submitted[i].first == Port() ? second.Port() : Port();
    std::string status = Verdict(port, players[i], submitted[i].second)["status"];
    verified += status == "verified";
    rejected += status == "rejected";
  }
  EXPECT_EQ(verified, 2);
  EXPECT_EQ(rejected, 10);
  EXPECT_EQ(Sql().Exec("SELECT count(*) FROM verify_queue").Int(0, 0), 0);
  // Each job was judged once: the workers' verdicts add up to the submissions.
  long long verdicts = 0;
  for (auto& w : workers_) {
    EXPECT_EQ(w->Stop(), 0);
    std::string log = w->Log();
    size_t at = log.find("stopped after ");
    ASSERT_NE(at, std::string::npos) << log;
    verdicts += std::stoll(log.substr(at + 14));
  }
  EXPECT_EQ(verdicts, 12);
  json top = Body(Http(second.Port(), "GET", "/v1/boards/challenge/all/top"));
  EXPECT_EQ(top["total"], 2);
}

TEST_F(ProvenScores, ScoresAcceptedWhileRedisWasAwayReachItsIndexWhenItIsBack) {
  auto redis = std::make_unique<RedisProc>();
  int redisPort = redis->Port();
  std::string at = "127.0.0.1:" + std::to_string(redisPort);
  StartService({"--redis", at});
  StartWorkers(1, {"--redis", at});
  app::Replay run = BotRun(9);
  Account a = SignIn(80, "Ada");
  redis.reset();  // Redis goes away
  std::string id = Claim(Port(), a, run);
  EXPECT_EQ(Verdict(Port(), a, id)["status"], "verified");  // PostgreSQL took it all the same
  redis = std::make_unique<RedisProc>(redisPort);            // back, empty
  json top;
  for (int i = 0; i < 200; ++i) {
    top = Body(Http(Port(), "GET", "/v1/boards/challenge/all/top"));
    if (top.value("total", 0) == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(top.value("total", 0), 1) << top.dump() << workers_[0]->Log();
  EXPECT_EQ(top["entries"][0]["score"], run.score);
}

}  // namespace
}  // namespace svctest
