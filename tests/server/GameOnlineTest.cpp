// The game itself with the online games service: a bot's run on the real scene (headless),
// its score through the end-of-run panel to a real server and back on the world boards.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "ServiceFixture.h"
#include "Worker.h"
#include "app/GameSetup.h"
#include "game/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Replays.h"
#include "engine/core/Scene.h"
#include "engine/core/UtcDate.h"
#include "engine/platform/Input.h"
#include "engine/services/OnlineGamesService.h"
#include "engine/services/ServiceScreens.h"
#include "engine/store/UserPaths.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UILabel.h"
#include "game/combat/Player.h"
#include "game/flow/AutoPlayer.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"
#include "support/NoteChecker.h"
#include "tools/tour/LayoutCheck.h"
#include "tools/tour/TourRules.h"
#include "tests/support/Until.h"

namespace svctest {
namespace {

using game::eGameStateType;
using Where = eng::SubmissionState::Where;
using Scope = eng::ServiceScreens::Scope;

class GameOnline : public ServiceTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    game::SocialServices::ResetState();
    profile_ = TempDir("tufton-game-online-");
    eng::UserPaths::SetProfileDir(profile_);
    if (const char* dir = std::getenv("TUFTON_SHOTS_DIR")) shots_ = dir;
  }
  void TearDown() override {
    session_.Stop();
    game::TimeManager::Reset();
    session_.service.reset();
    client_ = nullptr;
    game::SocialServices::ResetState();
    eng::UserPaths::SetProfileDir("");
    std::filesystem::remove_all(profile_);
  }
  // The game as the program starts it with --service, a bot playing one round of Challenge.
  void Start() {
    client_ = &session_.UseService<eng::OnlineGamesService>(eng::UserPaths::DatabaseFile(),
                                                            "http://127.0.0.1:" + std::to_string(Port()),
                                                            eng::UserPaths::DeviceSecretFile());
    client_->SetLockstep(true);
    // The run's proof: a note of what its re-simulation finds, read by the test's verifier.
    client_->proofOfRun = [](const std::string&, int64_t score) {
      game::Player* p = game::GameRoot::PlayerMain();
      eng::OnlineGamesService::RunProof proof;
      proof.round = p ? std::max(1, p->scores().FurthestRound()) : 1;
      proof.kills = p ? p->scores().Kills() : 0;
      proof.replay = nlohmann::json{{"score", score}, {"mode", "challenge"}, {"round", proof.round}, {"kills", proof.kills}}.dump();
      return std::optional(proof);
    };
    session_.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session_.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session_.seed = 11;
    session_.mode = app::StartMode::Challenge;
    session_.autoplay = true;
    session_.autoplayRounds = 1;
    eng::BackendConfig config;
    config.width = 1280;
    config.height = 720;
    std::string error;
    ASSERT_TRUE(session_.Start(config, error)) << error;
    client_->SetCatalog(session_.data().catalog.achievements, session_.data().catalog.leaderboards);
  }
  void Step() {
    ASSERT_TRUE(session_.Frame());
  }
  bool Until(const std::function<bool()>& done, int limit) {
    return FramesUntil([this] { Step(); return true; }, done, limit);
  }
  // Frames in real time, for answers that come from the network thread.
  bool UntilReal(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  eng::GameObject* Find(const std::string& path) { return session_.scene().Find("/UI Root/" + path); }
  std::string Destination() {
    eng::GameObject* g = Find("PanelNameEntry/Content/ScoreDestinationLabel");
    auto* l = g ? g->GetBehaviour<eng::UILabel>() : nullptr;
    return l ? l->text : "<none>";
  }
  // The screen as it stands is whole and nothing on it covers anything else (the tour's
  // check); with TUFTON_SHOTS_DIR set, its picture is kept too.
  void Shot(const std::string& name) {
    session_.Frame();  // a frame drawn, as the window shows it
    const tour::LayoutRules rules = tour::GameLayoutRules();
    for (const std::string& fault : tour::Check(tour::Gather(session_.scene(), rules), {1280, 720}, rules))
      ADD_FAILURE() << name << ": " << fault;
    if (shots_.empty()) return;
    EXPECT_TRUE(session_.Screenshot(shots_ + "/" + name + ".png"));
  }
  eng::ServiceScreens* Screens() { return client_->screens(); }
  // The text of a label under the open screen: the first object named `node` (anywhere),
  // then its child `label`.
  std::string ScreenText(const std::string& node, const std::string& label) {
    eng::GameObject* root = Screens() ? Screens()->screenRoot() : nullptr;
    eng::GameObject* found = nullptr;
    if (root)
      root->Walk(false, [&](eng::GameObject* g) {
        if (g->name() == node) found = g;
        return found == nullptr;
      });
    eng::GameObject* child = found ? found->FindChild(label) : nullptr;
    auto* l = child ? child->GetBehaviour<eng::UILabel>() : nullptr;
    return l ? l->text : "<none>";
  }

  std::string profile_, shots_;
  app::Session session_;
  eng::OnlineGamesService* client_ = nullptr;  // the session's
};

TEST_F(GameOnline, ABotRunsScoreGoesThroughTheEndOfRunPanelToTheServerAndRanksOnTheWorldBoards) {
  StartService();
  // Someone is ahead, so the player's rank is not simply the only one there.
  Account ada = SignIn(3, "Ada");
  nlohmann::json note = {{"score", 99999999}, {"mode", "challenge"}};
  nlohmann::json body = {{"board", "challenge"}, {"score", 99999999}, {"round", 1}, {"kills", 0},
                         {"replay", eng::OnlineApi::Base64(note.dump())}};
  ASSERT_EQ(Http(Port(), "POST", "/v1/scores", body.dump(), Auth(ada)).status, 202);
  NoteChecker checker;
  while (svc::VerifyOne(Sql(), checker, nullptr)) {
  }

  Start();
  // The bot plays its round, then stops fighting; the run ends at the end-of-run panel,
  // where the test takes over from the bot, as a person would look before leaving.
  const bool over = Until(
      [&] {
        if (game::GameStateManager::GetFocusedGameStateType() != eGameStateType::GameOver) return false;
        if (auto* bot = session_.scene().FindBehaviour<game::AutoPlayer>(true)) bot->SetEnabled(false);
        eng::GameObject* panel = Find("PanelNameEntry");
        return panel && panel->activeInHierarchy();
      },
      60 * 60 * 4);
  ASSERT_TRUE(over) << "the run did not end";
  ASSERT_TRUE(client_->IsAuthenticated());
  Until([] { return false; }, 90);  // the panel comes to rest
  const int64_t score = game::GameRoot::PlayerMain()->scores().Score();
  ASSERT_GT(score, 0);
  EXPECT_NE(Destination().find("world boards"), std::string::npos) << Destination();

  // SCORES submits the score and opens the boards; closed again, the panel says where it is.
  eng::GameObject* scores = Find("PanelNameEntry/Content/ScoresButton");
  ASSERT_NE(scores, nullptr);
  eng::UIEventReceiver::SendClick(scores);
  Step();
  ASSERT_NE(Screens(), nullptr);
  ASSERT_EQ(Screens()->current(), eng::ServiceScreens::Screen::Boards);
  Screens()->Close();
  ASSERT_TRUE(UntilReal([&] { return Destination().find("pending") != std::string::npos; }, 20)) << Destination();
  EXPECT_EQ(client_->LastSubmission().where, Where::Pending);
  EXPECT_EQ(client_->LastSubmission().score, score);
  Shot("game_over_pending");

  // The server's verifier proves it; the panel follows.
  while (svc::VerifyOne(Sql(), checker, nullptr)) {
  }
  ASSERT_TRUE(UntilReal([&] { return Destination().find("Verified") != std::string::npos; }, 60)) << Destination();
  EXPECT_EQ(client_->LastSubmission().where, Where::Verified);
  Shot("game_over_verified");

  // Every period of the world's boards has it, second behind Ada, with the player's rank.
  eng::UIEventReceiver::SendClick(scores);
  Step();
  ASSERT_NE(Screens(), nullptr);
  const struct {
    Scope scope;
    const char* tab;
    const char* shot;
  } tabs[] = {{Scope::World, "Tab World", "boards_world"},
              {Scope::Today, "Tab Today", "boards_today"},
              {Scope::ThisWeek, "Tab This week", "boards_this_week"},
              {Scope::Local, "Tab Local", "boards_local"}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    ASSERT_TRUE(Screens()->Press(t.tab));
    EXPECT_EQ(Screens()->scope(), t.scope);
    Step();  // the tab before's rows go at the end of the frame
    eng::GameObject* plate = nullptr;
    ASSERT_TRUE(UntilReal(
        [&] {
          plate = Screens()->screenRoot() ? session_.scene().Find("/UI Root/PanelHighScore/GamesServiceScreens/Leaderboards/Plate") : nullptr;
          return plate && session_.scene().Find("/UI Root/PanelHighScore/GamesServiceScreens/Leaderboards/Plate/YourBest/Name");
        },
        20));
    auto* mine = session_.scene().Find("/UI Root/PanelHighScore/GamesServiceScreens/Leaderboards/Plate/YourBest/Name")->GetBehaviour<eng::UILabel>();
    ASSERT_NE(mine, nullptr);
    if (t.scope == Scope::Local) {
      EXPECT_NE(mine->text.find("Your best"), std::string::npos) << mine->text;
    } else {
      EXPECT_NE(mine->text.find("Your rank"), std::string::npos) << mine->text;
      EXPECT_NE(mine->text.find("#2 of 2"), std::string::npos) << mine->text;
    }
    Shot(t.shot);
  }
}

// The Daily tab with a server: each day's place among the world's players that day, and
// the day's world best, beside what this device keeps.
TEST_F(GameOnline, TheDailyTabShowsTheWorldsRankOfEachDay) {
  StartService();
  const int64_t today = eng::utc::DayOfUtcSeconds(std::time(nullptr));
  const struct {
    int who;
    const char* name;
    int64_t score, back;
  } others[] = {{31, "Ada", 9000, 0}, {32, "Bo", 100, 0}, {33, "Cy", 5000, 1}};
  for (const auto& o : others) {
    Account a = SignIn(o.who, o.name);
    const std::string date = eng::utc::FormatDate(today - o.back);
    nlohmann::json note = {{"score", o.score}, {"mode", "daily"}, {"day", date}};
    nlohmann::json body = {{"board", "daily"}, {"score", o.score}, {"round", 1}, {"kills", 0}, {"date", date},
                           {"replay", eng::OnlineApi::Base64(note.dump())}};
    ASSERT_EQ(Http(Port(), "POST", "/v1/scores", body.dump(), Auth(a)).status, 202);
  }
  Start();
  client_->proofOfRun = [](const std::string& board, int64_t score) {
    eng::OnlineGamesService::RunProof proof;
    proof.replay = nlohmann::json{{"score", score}, {"mode", "daily"}, {"day", board.substr(board.rfind('/') + 1)}}.dump();
    return std::optional(proof);
  };
  ASSERT_TRUE(UntilReal([&] { return client_->IsAuthenticated(); }, 10));
  const std::string daily = game::GameRoot::LeaderboardDailyId();
  for (const auto& [score, back] : {std::pair<int64_t, int64_t>{4200, 0}, {300, 1}}) {
    bool kept = false;
    client_->ReportScore(score, eng::DayBoardId(daily, today - back), [&](const eng::ServiceResult&) { kept = true; });
    ASSERT_TRUE(UntilReal([&] { return kept && client_->LastSubmission().where == Where::Pending; }, 20));
  }
  NoteChecker checker;
  while (svc::VerifyOne(Sql(), checker, nullptr)) {
  }
  ASSERT_TRUE(UntilReal([&] { return client_->LastSubmission().where == Where::Verified; }, 60));

  // The game's watcher, as the program installs it: here it keeps what it is given.
  std::string watched;
  eng::Replays::SetWatcher(session_.scene(), [&](std::vector<uint8_t> bytes, std::function<void()>, std::string&) {
    watched.assign(bytes.begin(), bytes.end());
    return true;
  });
  client_->ShowLeaderboardUI(daily);
  ASSERT_TRUE(UntilReal([&] { return ScreenText("Today", "Rank").find("world") != std::string::npos &&
                                     ScreenText("Day " + eng::utc::FormatDate(today - 29), "Date") != "<none>"; },
                        20))
      << ScreenText("Today", "Rank");
  UntilReal([] { return false; }, 0.5);  // the last days' answers
  EXPECT_EQ(ScreenText("Today", "Rank"), "world rank #2 of 3");
  EXPECT_EQ(ScreenText("Today", "Best"), "world's best: Ada  9,000");
  EXPECT_EQ(ScreenText("Yesterday", "Rank"), "world rank #2 of 2");
  EXPECT_EQ(ScreenText("Day " + eng::utc::FormatDate(today), "Rank"), "#2/3");
  EXPECT_EQ(ScreenText("Day " + eng::utc::FormatDate(today - 1), "Rank"), "#2/2");
  EXPECT_EQ(ScreenText("Day " + eng::utc::FormatDate(today - 2), "Rank"), "");
  Shot("boards_daily_world");

  // Today's world best (Ada's) is fetched from the server and handed to the watcher.
  ASSERT_TRUE(Screens()->Press("WatchButton"));
  ASSERT_TRUE(UntilReal([&] { return !watched.empty(); }, 20)) << ScreenText("Plate", "WorldNote");
  EXPECT_EQ(watched, nlohmann::json({{"score", 9000}, {"mode", "daily"}, {"day", eng::utc::FormatDate(today)}}).dump());
}

// Achievements this player earned on another device (the same secret) come in with one
// quiet notice saying so; progress short of an unlock comes in without one.
TEST_F(GameOnline, AchievementsEarnedOnAnotherDeviceComeInWithOneNoticeSayingSo) {
  StartService();
  Account other = SignIn(41);
  nlohmann::json earned = {{"achievements",
                            {{{"id", "tufton.achievement.tutorial"}, {"progress", 100}, {"unlocked_at", "2027-01-01T10:00:00Z"}},
                             {{"id", "tufton.achievement.mega_wolf"}, {"progress", 100}, {"unlocked_at", "2027-01-01T11:00:00Z"}},
                             {{"id", "tufton.achievement.all_colors"}, {"progress", 40}, {"unlocked_at", nullptr}}}}};
  ASSERT_EQ(Http(Port(), "POST", "/v1/achievements", earned.dump(), Auth(other)).status, 200);
  // This device is given that device's secret file.
  std::filesystem::create_directories(std::filesystem::path(eng::UserPaths::DeviceSecretFile()).parent_path());
  {
    std::ofstream out(eng::UserPaths::DeviceSecretFile());
    out << other.secret << "\n";
  }
  std::filesystem::permissions(eng::UserPaths::DeviceSecretFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  Start();
  std::string title;
  ASSERT_TRUE(UntilReal(
      [&] {
        eng::GameObject* n = Screens() ? Screens()->noticeRoot() : nullptr;
        eng::GameObject* heading = n ? n->FindChild("Heading") : nullptr;
        auto* l = heading ? heading->GetBehaviour<eng::UILabel>() : nullptr;
        if (!l || l->text != eng::ServiceScreens::cArrivedHeading) return false;
        title = n->FindChild("Title")->GetBehaviour<eng::UILabel>()->text;
        return true;
      },
      20));
  EXPECT_EQ(title, "2 achievements");
  Until([] { return false; }, 40);  // slid in
  Shot("achievements_arrived");
  std::vector<eng::AchievementRecord> records;
  bool loaded = false;
  client_->LoadAchievements([&](const eng::ServiceResult&, std::vector<eng::AchievementRecord> r) {
    records = std::move(r);
    loaded = true;
  });
  ASSERT_TRUE(UntilReal([&] { return loaded; }, 10));
  std::map<std::string, double> progress;
  for (const auto& r : records) progress[r.id] = r.percentCompleted;
  EXPECT_EQ(progress["tufton.achievement.tutorial"], 100);
  EXPECT_EQ(progress["tufton.achievement.mega_wolf"], 100);
  EXPECT_EQ(progress["tufton.achievement.all_colors"], 40);
}

}  // namespace
}  // namespace svctest
