// The game's online games service against a real server and PostgreSQL on loopback.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <thread>

#include "ServiceFixture.h"
#include "Worker.h"
#include "engine/core/UtcDate.h"
#include "engine/services/OnlineGamesService.h"
#include "support/NoteChecker.h"

namespace svctest {
namespace {

using nlohmann::json;
using Where = eng::SubmissionState::Where;

constexpr const char* cChallenge = "tufton.leaderboard.challenge";
constexpr const char* cDaily = "tufton.leaderboard.daily";

class OnlineClient : public ServiceTest {
 protected:
  void SetUp() override { profile_ = TempDir("tufton-client-"); }
  void TearDown() override {
    client_.reset();
    std::filesystem::remove_all(profile_);
  }
  std::string Db() const { return profile_ + "/games.db"; }
  std::string SecretFile() const { return profile_ + "/device.secret"; }
  std::string Url(int port) const { return "http://127.0.0.1:" + std::to_string(port); }

  // A client as the game makes one; its runs prove themselves with a note the test's
  // verifier reads in place of a re-simulation.
  eng::OnlineGamesService& Client(const std::string& url) {
    client_.reset();
    client_ = std::make_unique<eng::OnlineGamesService>(Db(), url, SecretFile());
    client_->SetCatalog({{"tufton.achievement.tutorial", "Good Student", "", ""}},
                        {{cChallenge, "Challenge", ""}, {"tufton.leaderboard.insanity", "Insanity", ""}, {cDaily, "Daily", "day"}});
    client_->proofOfRun = [this](const std::string&, int64_t score) {
      eng::OnlineGamesService::RunProof proof;
      proof.replay = json{{"score", score}, {"mode", "challenge"}, {"nonce", ++runs_}}.dump();
      return std::optional(proof);
    };
    return *client_;
  }
  // Pumps frames until `done` or ten seconds.
  template <typename F>
  bool PumpUntil(F done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      client_->Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  void SignInClient() {
    bool answered = false;
    client_->Authenticate([&](const eng::ServiceResult& r) {
      EXPECT_TRUE(r.ok()) << r.message;
      answered = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
  }
  void Report(int64_t score) {
    bool answered = false;
    client_->ReportScore(score, cChallenge, [&](const eng::ServiceResult& r) {
      EXPECT_TRUE(r.ok()) << r.message;
      answered = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
  }
  std::pair<eng::ServiceResult, eng::LeaderboardPage> World(eng::BoardPeriod period, const std::string& board = cChallenge) {
    std::optional<std::pair<eng::ServiceResult, eng::LeaderboardPage>> got;
    client_->LoadWorldScores(board, period, 10, [&](const eng::ServiceResult& r, eng::LeaderboardPage p) { got = {r, p}; });
    EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }, 20));
    return got.value_or(std::pair<eng::ServiceResult, eng::LeaderboardPage>{});
  }
  void VerifyAll() {
    NoteChecker checker;
    while (svc::VerifyOne(Sql(), checker, nullptr)) {
    }
  }

  std::string profile_;
  std::unique_ptr<eng::OnlineGamesService> client_;
  int runs_ = 0;
};

TEST_F(OnlineClient, AScoreGoesPendingThenVerifiedAndRanksOnEveryWorldBoardWithThePlayersPlace) {
  StartService();
  // Another player is ahead, so the rank is not simply the only entry.
  Account ada = SignIn(1, "Ada");
  json note = {{"score", 9000}, {"mode", "challenge"}};
  json body = {{"board", "challenge"}, {"score", 9000}, {"round", 1}, {"kills", 0},
               {"replay", eng::OnlineApi::Base64(note.dump())}};
  ASSERT_EQ(Http(Port(), "POST", "/v1/scores", body.dump(), Auth(ada)).status, 202);

  Client(Url(Port()));
  SignInClient();
  Report(4200);
  ASSERT_TRUE(PumpUntil([&] { return client_->LastSubmission().where == Where::Pending; }))
      << static_cast<int>(client_->LastSubmission().where);
  EXPECT_EQ(client_->LastSubmission().score, 4200);
  EXPECT_EQ(client_->OutboxSize(), 0u);

  // The device's secret: made once, 64 hex digits, readable by this user only.
  struct stat st {};
  ASSERT_EQ(stat(SecretFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  std::string secret, why;
  ASSERT_TRUE(eng::OnlineApi::LoadSecret(SecretFile(), false, secret, why)) << why;
  EXPECT_EQ(secret.size(), 64u);

  // Pending scores do not rank yet.
  auto [pendingResult, pendingPage] = World(eng::BoardPeriod::AllTime);
  ASSERT_TRUE(pendingResult.ok()) << pendingResult.message;
  EXPECT_FALSE(pendingPage.hasLocalEntry);

  VerifyAll();
  ASSERT_TRUE(PumpUntil([&] { return client_->LastSubmission().where == Where::Verified; }, 40));
  // Proven, it has a place on the world's board (all time for a Challenge score).
  EXPECT_EQ(client_->LastSubmission().worldRank, 2);
  EXPECT_EQ(client_->LastSubmission().worldTotal, 2);
  for (auto period : {eng::BoardPeriod::AllTime, eng::BoardPeriod::Today, eng::BoardPeriod::ThisWeek}) {
    auto [result, page] = World(period);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_EQ(page.top.size(), 2u);
    EXPECT_EQ(page.top[0].playerName, "Ada");
    EXPECT_EQ(page.top[1].score, 4200);
    ASSERT_TRUE(page.hasLocalEntry);
    EXPECT_EQ(page.localEntry.rank, 2);
    EXPECT_EQ(page.localEntry.score, 4200);
    EXPECT_EQ(page.total, 2);
  }

  // A new client on the same profile signs in as the same player.
  Client(Url(Port()));
  SignInClient();
  auto [again, page] = World(eng::BoardPeriod::AllTime);
  ASSERT_TRUE(page.hasLocalEntry);
  EXPECT_EQ(page.localEntry.rank, 2);

  // The name the player types goes to the server too; one it will not take changes nothing.
  for (const char* name : {"Bea", "Bad\u202Ename"}) {
    bool named = false;
    client_->SetLocalUserName(name, [&](const eng::ServiceResult&) { named = true; });
    ASSERT_TRUE(PumpUntil([&] { return named && client_->OutboxSize() == 0; }));
  }
  auto [renamed, top] = World(eng::BoardPeriod::AllTime);
  ASSERT_EQ(top.top.size(), 2u);
  EXPECT_EQ(top.top[1].playerName, "Bea");
  client_.reset();

  // --scores with --service: this device's boards, then the world's three with the rank.
  Child scores({BuildDir() + "/tufton", "--profile", profile_, "--scores", "--service", Url(Port())},
               profile_ + "/scores.txt");
  for (int i = 0; i < 1000 && scores.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(scores.Stop(), 0);
  const std::string out = scores.Log();
  const size_t local = out.find("Challenge leaderboard (tufton.leaderboard.challenge)");
  EXPECT_NE(local, std::string::npos) << out;
  size_t at = local;
  for (const char* period : {"all time", "today", "this week"}) {
    at = out.find(std::string("World Challenge leaderboard, ") + period, at);
    ASSERT_NE(at, std::string::npos) << period << "\n" << out;
    const size_t next = out.find("World ", at + 1);
    const std::string part = out.substr(at, next - at);
    EXPECT_NE(part.find("#1    Ada"), std::string::npos) << part;
    EXPECT_NE(part.find("you (Bea): #2 with 4,200"), std::string::npos) << part;
  }
  EXPECT_EQ(out.find(secret), std::string::npos);  // never shown
}

// A day's score goes to the server's board of days for its day, and is read back there
// with the player's place of the day's players.
TEST_F(OnlineClient, ADaysScoreGoesToThatDaysWorldBoardWithThePlayersPlace) {
  StartService();
  const int64_t today = eng::utc::DayOfUtcSeconds(std::time(nullptr));
  const std::string day = eng::utc::FormatDate(today);
  // Two players ahead of this one that day, one behind; one more on the day before.
  const struct {
    int who;
    int64_t score;
    int64_t back;
  } others[] = {{21, 9000, 0}, {22, 8000, 0}, {23, 100, 0}, {24, 99999, 1}};
  for (const auto& o : others) {
    Account a = SignIn(o.who);
    const std::string date = eng::utc::FormatDate(today - o.back);
    json note = {{"score", o.score}, {"mode", "daily"}, {"day", date}};
    json body = {{"board", "daily"}, {"score", o.score}, {"round", 1}, {"kills", 0}, {"date", date},
                 {"replay", eng::OnlineApi::Base64(note.dump())}};
    ASSERT_EQ(Http(Port(), "POST", "/v1/scores", body.dump(), Auth(a)).status, 202);
  }
  Client(Url(Port()));
  client_->proofOfRun = [&](const std::string& board, int64_t score) {
    eng::OnlineGamesService::RunProof proof;
    proof.replay = json{{"score", score}, {"mode", "daily"}, {"day", board.substr(board.rfind('/') + 1)}}.dump();
    return std::optional(proof);
  };
  SignInClient();
  bool answered = false;
  client_->ReportScore(4200, eng::DayBoardId(cDaily, today), [&](const eng::ServiceResult&) { answered = true; });
  ASSERT_TRUE(PumpUntil([&] { return answered && client_->LastSubmission().where == Where::Pending; }));
  svc::Result sent = Sql().Exec("SELECT board, day_key FROM submissions ORDER BY id DESC LIMIT 1");
  EXPECT_EQ(sent.Text(0, 0), "daily");
  EXPECT_EQ(sent.Text(0, 1), day);

  VerifyAll();
  ASSERT_TRUE(PumpUntil([&] { return client_->LastSubmission().where == Where::Verified; }, 40))
      << client_->LastSubmission().reason;
  EXPECT_EQ(client_->LastSubmission().worldRank, 3);
  EXPECT_EQ(client_->LastSubmission().worldTotal, 4);
  const struct {
    int64_t back;
    bool mine;
    int64_t total, best;
  } days[] = {{0, true, 4, 9000}, {1, false, 1, 99999}, {2, false, 0, 0}};
  for (const auto& d : days) {
    auto [result, page] = World(eng::BoardPeriod::AllTime, eng::DayBoardId(cDaily, today - d.back));
    ASSERT_TRUE(result.ok()) << d.back << ": " << result.message;
    EXPECT_EQ(page.hasLocalEntry, d.mine) << d.back;
    if (d.mine) {
      EXPECT_EQ(page.localEntry.rank, 3);
    }
    EXPECT_EQ(page.total, d.total) << d.back;
    EXPECT_EQ(page.periodKey, eng::utc::FormatDate(today - d.back));
    if (d.best) {
      ASSERT_FALSE(page.top.empty()) << d.back;
      EXPECT_EQ(page.top.front().score, d.best);
    }
  }

  // The day's best run can be fetched to watch it; a day without one says so.
  const struct {
    int64_t back;
    const char* replay;  // empty: none
  } runs[] = {{0, R"({"day":"%s","mode":"daily","score":9000})"}, {2, ""}};
  for (const auto& r : runs) {
    std::optional<eng::ServiceResult> answer;
    std::vector<uint8_t> bytes;
    eng::LeaderboardEntry whose;
    client_->LoadWorldReplay(eng::DayBoardId(cDaily, today - r.back),
                             [&](const eng::ServiceResult& res, std::vector<uint8_t> b, eng::LeaderboardEntry w) {
                               answer = res;
                               bytes = std::move(b);
                               whose = w;
                             });
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); })) << r.back;
    if (*r.replay) {
      ASSERT_TRUE(answer->ok()) << answer->message;
      char want[128];
      std::snprintf(want, sizeof want, r.replay, day.c_str());
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), want);
      EXPECT_EQ(whose.score, 9000);
    } else {
      EXPECT_EQ(answer->status, eng::ServiceStatus::Refused) << answer->message;
      EXPECT_NE(answer->message.find("no proven run"), std::string::npos) << answer->message;
    }
  }
}

TEST_F(OnlineClient, ScoresAndUnlocksMadeWhileTheServerIsDownSurviveRestartsAndGoWhenItAnswers) {
  const int port = FreePort();  // nothing listens here yet
  Client(Url(port));
  SignInClient();
  Report(111);
  Report(222);
  bool unlocked = false;
  client_->ReportProgress("tufton.achievement.tutorial", 100, [&](const eng::ServiceResult&) { unlocked = true; });
  ASSERT_TRUE(PumpUntil([&] { return unlocked; }));
  client_->WaitNetworkIdle();
  EXPECT_EQ(client_->LastSubmission().where, Where::Outbox);
  EXPECT_EQ(client_->OutboxSize(), 3u);
  EXPECT_FALSE(client_->ServerReachable());

  // The program ends and starts again, the server still down: all three are kept.
  Client(Url(port));
  SignInClient();
  client_->WaitNetworkIdle();
  EXPECT_EQ(client_->OutboxSize(), 3u);
  client_.reset();

  // The server comes up (on another port: the player's setting points there now).
  StartService();
  Client(Url(Port()));
  SignInClient();
  ASSERT_TRUE(PumpUntil([&] { return client_->OutboxSize() == 0; }, 20));
  EXPECT_TRUE(client_->ServerReachable());
  svc::Result rows = Sql().Exec("SELECT score FROM submissions ORDER BY id");
  ASSERT_EQ(rows.Rows(), 2);
  EXPECT_EQ(rows.Int(0, 0), 111);
  EXPECT_EQ(rows.Int(1, 0), 222);
  svc::Result unlocks = Sql().Exec("SELECT id FROM achievements WHERE unlocked_at IS NOT NULL");
  ASSERT_EQ(unlocks.Rows(), 1);
  EXPECT_EQ(unlocks.Text(0, 0), "tufton.achievement.tutorial");

  // Another device given this one's secret file is the same player: the unlock comes to it.
  client_.reset();
  const std::string first = profile_;
  profile_ = TempDir("tufton-client-other-");
  std::filesystem::copy_file(first + "/device.secret", SecretFile());
  std::filesystem::remove_all(first);
  Client(Url(Port()));
  SignInClient();
  std::vector<eng::AchievementRecord> records;
  ASSERT_TRUE(PumpUntil([&] {
    bool loaded = false;
    client_->LoadAchievements([&](const eng::ServiceResult&, std::vector<eng::AchievementRecord> r) {
      records = std::move(r);
      loaded = true;
    });
    if (!PumpUntil([&] { return loaded; })) return false;
    for (const auto& r : records)
      if (r.id == "tufton.achievement.tutorial" && r.completed) return true;
    return false;
  }));
}

TEST_F(OnlineClient, FailuresAndTimeoutsAreAnsweredWithWhatWentWrong) {
  StartService();
  // A port that takes connections and never answers.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(silent, 8), 0);
  socklen_t len = sizeof a;
  getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
  const int silentPort = ntohs(a.sin_port);

  struct Case {
    const char* what;
    std::string url;
    std::string board;
    eng::ServiceStatus status;
  };
  const Case cases[] = {
      {"no server", Url(FreePort()), cChallenge, eng::ServiceStatus::Unavailable},
      {"a server that never answers", Url(silentPort), cChallenge, eng::ServiceStatus::TimedOut},
      {"a board the server does not keep", Url(Port()), "tufton.leaderboard.nowhere", eng::ServiceStatus::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client(c.url).SetNetworkTimeout(1);
    SignInClient();
    auto [result, page] = World(eng::BoardPeriod::Today, c.board);
    EXPECT_EQ(result.status, c.status) << result.message;
    EXPECT_FALSE(result.message.empty());
    EXPECT_TRUE(page.top.empty());
  }
  close(silent);

  // A score the server refuses for good (a claim out of its range) is said and dropped,
  // never holding back what comes after it.
  Client(Url(Port()));
  SignInClient();
  client_->proofOfRun = [](const std::string&, int64_t) {
    eng::OnlineGamesService::RunProof proof;
    proof.replay = "x";
    proof.round = 0;  // rounds start at 1
    return std::optional(proof);
  };
  Report(5);
  ASSERT_TRUE(PumpUntil([&] { return client_->LastSubmission().where == Where::Rejected; }));
  EXPECT_NE(client_->LastSubmission().reason.find("round"), std::string::npos) << client_->LastSubmission().reason;
  EXPECT_EQ(client_->OutboxSize(), 0u);
}

}  // namespace
}  // namespace svctest

namespace svctest {
namespace {

// The program itself, a bot playing a seeded run with --service: its score reaches the
// server with the run's replay, and waits there for the verifier.
TEST_F(OnlineClient, TheProgramsBotRunGoesToTheServerWithItsReplay) {
  StartService();
  Child run({BuildDir() + "/tufton", "--headless", "--mode", "challenge", "--autoplay", "--autoplay-rounds", "1",
             "--seed", "5", "--frames", "3000", "--profile", profile_, "--service", Url(Port())},
            profile_ + "/run.txt", {{"SDL_VIDEODRIVER", "dummy"}, {"ALSOFT_DRIVERS", "null"}});
  for (int i = 0; i < 12000 && run.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(run.Stop(), 0) << run.Log();
  svc::Result rows = Sql().Exec(
      "SELECT s.score, s.round, s.kills, s.status, octet_length(r.bytes) FROM submissions s "
      "JOIN replays r ON r.submission_id = s.id");
  ASSERT_EQ(rows.Rows(), 1) << run.Log();
  EXPECT_GT(rows.Int(0, 0), 0);
  EXPECT_GE(rows.Int(0, 1), 1);
  EXPECT_GT(rows.Int(0, 2), 0);
  EXPECT_EQ(rows.Text(0, 3), "pending");  // no verifier runs in this test
  EXPECT_GT(rows.Int(0, 4), 16);
  // The replay the server keeps is the one the game kept as the board's last run.
  const std::string log = run.Log();
  EXPECT_EQ(log.find("no replay of the run"), std::string::npos) << log;
  std::string secret, why;
  ASSERT_TRUE(eng::OnlineApi::LoadSecret(SecretFile(), false, secret, why)) << why;
  EXPECT_EQ(log.find(secret), std::string::npos);  // never logged
}

}  // namespace
}  // namespace svctest
