// The local games service on the real scene: signed in from its own store, its screens
// opened by the game's buttons over everything and closed by Back, the board's pages and
// the player's own rank beyond them, the achievement list, the unlock notice that takes
// no touches, and a game that plays on when the store cannot be opened.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include <optional>

#include "game/GameData.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/ServiceScreens.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollArea.h"
#include "engine/render/Camera.h"
#include "tools/tour/LayoutCheck.h"
#include "tools/tour/TourRules.h"
#include "game/services/Achievements.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"
#include "game/frame/DailyChallenge.h"
#include "engine/core/Replays.h"
#include "engine/core/UtcDate.h"
#include "engine/store/Settings.h"
#include "game/flow/NameEntryController.h"
#include "game/ui/SubmitScoreResult.h"
#include "tests/game/flow/RunSession.h"
#include "tests/support/LogCapture.h"

using game::SocialServices;
using game::eGameStateType;
namespace fs = std::filesystem;

namespace {

struct LocalService : testrun::RunSession {
  fs::path dir;
  eng::LocalGamesService* service = nullptr;  // the session's
  // Made after the session starts: its log prefix wraps whatever sink is there then.
  std::optional<LogCapture> log;
  virtual std::string DatabasePath() { return (dir / "games.db").string(); }
  void SetUp() override {
    SocialServices::ResetState();
    dir = fs::temp_directory_path() /
          ("tufton-service-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    service = &session.UseService<eng::LocalGamesService>(DatabasePath());
    service->clock = [] { return int64_t{1766500000}; };
    RunSession::SetUp();
    log.emplace();
    service->SetCatalog(session.data().catalog.achievements, session.data().catalog.leaderboards);
    Step();
    Settle();
  }
  // The store works on its own thread: lets it finish, then takes its answers (and the
  // requests those answers make) on the frames after.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      service->WaitIdle();
      Step();
    }
  }
  void TearDown() override {
    log.reset();
    RunSession::TearDown();
    session.service.reset();
    service = nullptr;
    SocialServices::ResetState();
    fs::remove_all(dir);
  }
  eng::ServiceScreens* Screens() { return service->screens(); }
  std::string LabelText(eng::GameObject* root, const std::string& path) {
    eng::GameObject* g = root;
    size_t start = 0;
    while (g && start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      eng::GameObject* next = nullptr;
      for (eng::GameObject* c : g->children())
        if (c->name() == part) next = c;
      g = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    auto* l = g ? g->GetBehaviour<eng::UILabel>() : nullptr;
    return l ? l->text : "<none>";
  }
  void ToMainMenu() {
    game::GameStateManager::PopAll();
    game::GameStateManager::PushGameState(eGameStateType::MainMenu);
    Frames(90);  // the buttons slide in
  }
};

TEST_F(LocalService, ScoresButtonOpensTheBoardsOverTheMenuAndBackClosesOnlyThem) {
  ASSERT_TRUE(SocialServices::IsUserAuthenticated());
  ToMainMenu();
  ASSERT_TRUE(StackIs({eGameStateType::MainMenu}));
  ASSERT_TRUE(Click("PanelMainMenu", "OnClickScores"));
  ASSERT_NE(Screens(), nullptr);
  EXPECT_EQ(Screens()->current(), eng::ServiceScreens::Screen::Boards);
  EXPECT_EQ(Screens()->gameObject()->parent(), Find("PanelHighScore"));
  EXPECT_TRUE(Screens()->screenRoot()->activeInHierarchy());
  // Both boards have a tab; the second opens its board.
  ASSERT_TRUE(Screens()->Press("Tab Insanity"));
  Step();
  EXPECT_EQ(Screens()->currentBoard(), game::GameRoot::LeaderboardInsanityId());
  Press(eng::KeyEscape);
  EXPECT_EQ(Screens()->current(), eng::ServiceScreens::Screen::None);
  Frames(30);
  EXPECT_TRUE(StackIs({eGameStateType::MainMenu}));  // Back went to the screen, not the menu
  Press(eng::KeyEscape);
  Frames(60);
  EXPECT_FALSE(StackIs({eGameStateType::MainMenu}));
}

// The achievements open from the main menu too, not only after a lost run.
TEST_F(LocalService, AwardsButtonOpensTheAchievementsOverTheMenu) {
  ASSERT_TRUE(SocialServices::IsUserAuthenticated());
  ToMainMenu();
  eng::GameObject* awards = Find("PanelMainMenu/Social/AwardsButton");
  ASSERT_NE(awards, nullptr);
  EXPECT_TRUE(awards->activeInHierarchy());
  EXPECT_EQ(awards->GetBehaviourInChildren<eng::UILabel>(true)->text, "AWARDS");
  eng::UIEventReceiver::SendClick(awards);
  ASSERT_NE(Screens(), nullptr);
  EXPECT_EQ(Screens()->current(), eng::ServiceScreens::Screen::Achievements);
  Press(eng::KeyEscape);
  EXPECT_EQ(Screens()->current(), eng::ServiceScreens::Screen::None);
  Frames(30);
  EXPECT_TRUE(StackIs({eGameStateType::MainMenu}));
}

TEST_F(LocalService, TheDailyTabShowsTodayYesterdayAndTheLastThirtyDaysWithTheStreak) {
  const int64_t today = eng::utc::DayOfUtcSeconds(1766500000);
  game::DailyChallenge::SetClock(session.scene(), [] { return int64_t{1766500000}; });
  service->boardNote = [](const std::string&) { return game::DailyChallenge::StreakLine(); };
  eng::Settings::SetInt(game::DailyChallenge::cppLastDay, static_cast<int>(today));
  eng::Settings::SetInt(game::DailyChallenge::cppStreak, 3);
  eng::Settings::SetInt(game::DailyChallenge::cppBestStreak, 5);
  const std::string& daily = game::GameRoot::LeaderboardDailyId();
  auto day = [&](int64_t back) { return eng::DayBoardId(daily, today - back); };
  {
    eng::GamesStore other;  // another program on the same store
    ASSERT_TRUE(other.Open(DatabasePath()));
    other.SubmitScore(day(0), "Player", 5000, 100);
    other.SubmitScore(day(0), "Rival", 9000, 100);
    other.SubmitScore(day(1), "Player", 300, 100);
    other.SubmitScore(day(29), "Player", 77, 100);
    other.SubmitScore(day(30), "Player", 88, 100);
  }
  SocialServices::ShowLeaderboardsUI(eGameStateType::Challenge, false);
  Settle();
  ASSERT_TRUE(Screens()->Press("Tab Daily"));
  Settle();
  eng::GameObject* plate = nullptr;
  for (eng::GameObject* c : Screens()->screenRoot()->children())
    if (c->name() == "Plate") plate = c;
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(LabelText(plate, "Note"), "Streak: 3 days in a row (best 5)");
  EXPECT_EQ(LabelText(plate, "Today/Date"), eng::utc::FormatDate(today));
  EXPECT_EQ(LabelText(plate, "Today/Score"), "Your best  5,000");
  EXPECT_EQ(LabelText(plate, "Today/Rank"), "rank #2");
  EXPECT_EQ(LabelText(plate, "Today/Best"), "best: Rival  9,000");
  EXPECT_EQ(LabelText(plate, "Yesterday/Score"), "Your best  300");
  EXPECT_EQ(LabelText(plate, "Yesterday/Rank"), "rank #1");
  int days = 0;
  for (eng::GameObject* c : plate->children()) days += c->name().rfind("Day ", 0) == 0;
  EXPECT_EQ(days, 30);
  EXPECT_EQ(LabelText(plate, "Day " + eng::utc::FormatDate(today - 29) + "/Score"), "77");
  EXPECT_EQ(LabelText(plate, "Day " + eng::utc::FormatDate(today - 29) + "/Rank"), "#1");
  EXPECT_EQ(LabelText(plate, "Day " + eng::utc::FormatDate(today - 2) + "/Score"), "-");
  EXPECT_EQ(LabelText(plate, "Day " + eng::utc::FormatDate(today - 30) + "/Score"), "<none>");
  for (const std::string* key : {&game::DailyChallenge::cppLastDay, &game::DailyChallenge::cppStreak,
                                 &game::DailyChallenge::cppBestStreak})
    eng::Settings::DeleteKey(*key);
}

// The player's own best on a board (and each day's box on the Daily tab) offers the best
// run kept for that board, played through the scene's replay watcher; where none is kept,
// or nothing in the scene can play one, there is no Watch button.
TEST_F(LocalService, TheOwnBestRowsWatchButtonPlaysTheKeptBestRunOfItsBoard) {
  const int64_t today = eng::utc::DayOfUtcSeconds(1766500000);
  game::DailyChallenge::SetClock(session.scene(), [] { return int64_t{1766500000}; });
  const std::string challenge = game::GameRoot::LeaderboardChallengeId();
  const std::string daily = game::GameRoot::LeaderboardDailyId();
  const std::string todays = eng::DayBoardId(daily, today), yesterdays = eng::DayBoardId(daily, today - 1);
  {
    eng::GamesStore other;
    ASSERT_TRUE(other.Open(DatabasePath()));
    other.SubmitScore(challenge, "Player", 4000, 100);
    other.SubmitScore(todays, "Player", 5000, 100);
    other.SubmitScore(yesterdays, "Player", 300, 100);
  }
  const std::vector<uint8_t> challengeRun = {'T', 'U', 'F', 'R', 1}, todaysRun = {'T', 'U', 'F', 'R', 2};
  service->KeepReplay(challenge, 4000, challengeRun);
  service->KeepReplay(todays, 5000, todaysRun);
  Settle();
  std::vector<uint8_t> watched;
  auto plateOf = [&]() -> eng::GameObject* {
    for (eng::GameObject* c : Screens()->screenRoot()->children())
      if (c->name() == "Plate") return c;
    return nullptr;
  };
  auto child = [](eng::GameObject* g, const std::string& name) -> eng::GameObject* {
    if (!g) return nullptr;
    for (eng::GameObject* c : g->children())
      if (c->name() == name) return c;
    return nullptr;
  };
  const struct {
    const char* what;
    bool watcher;
    const char* tab;  // nullptr: the Challenge board
    const char* holder;
    const std::vector<uint8_t>* plays;  // nullptr: no Watch button there
  } cases[] = {
      {"the board's own best", true, nullptr, "YourBest", &challengeRun},
      {"today's best run", true, "Tab Daily", "Today", &todaysRun},
      {"yesterday, with no run kept", true, "Tab Daily", "Yesterday", nullptr},
      {"no watcher in the scene", false, nullptr, "YourBest", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Replays::SetWatcher(session.scene(), nullptr);
    if (c.watcher)
      eng::Replays::SetWatcher(session.scene(), [&](std::vector<uint8_t> bytes, std::function<void()>, std::string&) {
        watched = std::move(bytes);
        return true;
      });
    watched.clear();
    SocialServices::ShowLeaderboardsUI(eGameStateType::Challenge, false);
    Settle();
    ASSERT_TRUE(Screens()->Press(c.tab ? c.tab : "Tab Challenge"));
    Settle();
    eng::GameObject* holder = child(plateOf(), c.holder);
    ASSERT_NE(holder, nullptr);
    eng::GameObject* watch = child(holder, "WatchOwnButton");
    if (!c.plays) {
      EXPECT_EQ(watch, nullptr);
    } else {
      ASSERT_NE(watch, nullptr);
      eng::UIEventReceiver::SendClick(watch);
      EXPECT_EQ(watched, *c.plays);
    }
    Screens()->Close();
    Settle();
  }
  eng::Replays::SetWatcher(session.scene(), nullptr);
}

TEST_F(LocalService, ADailyScoreGoesOnTheBoardOfARealDayOnly) {
  const std::string& daily = game::GameRoot::LeaderboardDailyId();
  struct Case {
    std::string board;
    bool kept;
  };
  const Case cases[] = {{daily + "/2027-01-02", true},  {daily, false},
                        {daily + "/2027-02-30", false}, {daily + "/2027-1-2", false},
                        {daily + "/", false},           {game::GameRoot::LeaderboardChallengeId() + "/2027-01-02", false},
                        {"/2027-01-02", false}};
  for (const Case& c : cases) {
    std::optional<bool> answer;
    service->ReportScore(10, c.board, [&](const eng::ServiceResult& r) { answer = r.ok(); });
    Settle();
    ASSERT_TRUE(answer.has_value()) << c.board;
    EXPECT_EQ(*answer, c.kept) << c.board;
  }
  std::optional<size_t> kept;
  service->LoadScores(daily + "/2027-01-02", 5, [&](const eng::ServiceResult&, eng::LeaderboardPage p) { kept = p.top.size(); });
  Settle();
  EXPECT_EQ(kept, 1u);
}

TEST_F(LocalService, BoardShowsFiftyInPagesAndThePlayersRankBeyondThem) {
  const std::string& board = game::GameRoot::LeaderboardChallengeId();
  {
    eng::GamesStore other;  // another program on the same store
    ASSERT_TRUE(other.Open(DatabasePath()));
    for (int i = 1; i <= 60; ++i) other.SubmitScore(board, "Rival " + std::to_string(i), 1000 * i, 100);
    other.SubmitScore(board, "Player", 5, 200);
  }
  SocialServices::ShowLeaderboardsUI(eGameStateType::Easy, true);
  Settle();
  eng::GameObject* plate = nullptr;
  for (eng::GameObject* c : Screens()->screenRoot()->children())
    if (c->name() == "Plate") plate = c;
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(LabelText(plate, "Row 1/Name"), "Rival 60");
  EXPECT_EQ(LabelText(plate, "Row 1/Score"), "60,000");
  EXPECT_EQ(LabelText(plate, "PageLabel"), "1-10 of 50");
  EXPECT_EQ(LabelText(plate, "YourBest/Rank"), "#61");
  for (int i = 0; i < 6; ++i) Screens()->Press("NextButton");  // stops at the last page
  Step();
  for (eng::GameObject* c : Screens()->screenRoot()->children())
    if (c->name() == "Plate") plate = c;
  EXPECT_EQ(Screens()->page(), 4);
  EXPECT_EQ(LabelText(plate, "PageLabel"), "41-50 of 50");
  EXPECT_EQ(LabelText(plate, "Row 50/Name"), "Rival 11");
  ASSERT_TRUE(Screens()->Press("CloseButton"));
  EXPECT_EQ(Screens()->current(), eng::ServiceScreens::Screen::None);
}

// On a phone the boards and the awards read at a finger's sizes (letters of 12 CSS pixels,
// buttons of 44) whatever the screen's pixels per CSS pixel, and a list longer than the
// screen scrolls: by a finger or the mouse dragged on it, the wheel, and the keys.
TEST_F(LocalService, OnAPhoneTheBoardsAndAwardsReadAtFingerSizesAndTheirListsScroll) {
  {
    eng::GamesStore other;
    ASSERT_TRUE(other.Open(DatabasePath()));
    for (int i = 1; i <= 60; ++i)
      other.SubmitScore(game::GameRoot::LeaderboardChallengeId(), "Rival " + std::to_string(i), 1000 * i, 100);
  }
  struct Shape {
    const char* name;
    float w, h, pixelsPerCss;
    bool awardsScroll;  // the eighteen awards are too many for the screen
  };
  const Shape shapes[] = {{"sideways phone", 844, 390, 1, true},
                          {"16:9 phone", 667, 375, 1, true},
                          {"upright phone, two pixels a point", 780, 1688, 2, true},
                          {"upright phone, three", 1170, 2532, 3, true},
                          {"9:16 window, where the awards fit", 720, 1280, 1, false}};
  ToMainMenu();
  auto* camera = session.scene().FindBehaviour<eng::UICamera>()->camera();
  for (const Shape& shape : shapes)
    for (const bool awards : {false, true}) {
      SCOPED_TRACE(std::string(shape.name) + (awards ? ", awards" : ", boards"));
      session.scene().SetScreenSize({shape.w, shape.h});
      session.scene().SetPixelsPerCss(shape.pixelsPerCss);
      Frames(2);
      tour::LayoutRules rules = tour::GameLayoutRules();
      tour::HoldToFingerSizes(rules, shape.pixelsPerCss);
      auto look = [&](const char* where) {
        for (const std::string& f : tour::Check(tour::Gather(session.scene(), rules), session.scene().screenSize(), rules))
          if (f.find("GamesServiceScreens") != std::string::npos) ADD_FAILURE() << where << ": " << f;
      };
      if (awards) {
        SocialServices::ShowAchievementsUI();
      } else {
        // Every board with its tab, as the menu's Scores button shows them; the daily board's
        // thirty days first.
        SocialServices::ShowLeaderboardsUI(eGameStateType::Challenge, false);
        Settle();
        ASSERT_TRUE(Screens()->Press("Tab Daily"));
        Settle();
        EXPECT_TRUE(Screens()->compact());
        look("the daily board");
        ASSERT_TRUE(Screens()->Press("Tab Challenge"));
      }
      Settle();
      ASSERT_EQ(Screens()->current(), awards ? eng::ServiceScreens::Screen::Achievements : eng::ServiceScreens::Screen::Boards);
      EXPECT_TRUE(Screens()->compact());
      look("opened");

      eng::UIScrollArea* list = Screens()->list();
      ASSERT_NE(list, nullptr);
      if (awards && !shape.awardsScroll) {
        EXPECT_FALSE(list->CanScroll());
        Screens()->Close();
        continue;
      }
      ASSERT_TRUE(list->CanScroll());
      EXPECT_EQ(list->offset(), 0);
      eng::Input::QueueWheel(-1);
      Step();
      EXPECT_NEAR(list->offset(), list->step, 0.5f) << "a notch towards the player shows what is below";
      Press(eng::KeyEnd);
      EXPECT_NEAR(list->offset(), list->MaxOffset(), 0.5f);
      Press(eng::KeyHome);
      EXPECT_NEAR(list->offset(), 0, 0.5f);
      Press(eng::KeyDown);
      EXPECT_NEAR(list->offset(), list->step, 0.5f);
      Press(eng::KeyUp);
      EXPECT_NEAR(list->offset(), 0, 0.5f);
      // A finger laid on the list and pushed up 40 pixels takes the rows with it, and lets go.
      const eng::Vec2 at = camera->WorldToScreen(list->gameObject()->position());
      const float unitsPer40 = std::fabs(list->gameObject()->InverseTransformPoint(camera->ScreenToWorld(at + eng::Vec2{0, 40}, 0)).y -
                                         list->gameObject()->InverseTransformPoint(camera->ScreenToWorld(at, 0)).y);
      Step([&] { eng::Input::PointerDown(3, at); });
      Step([&] { eng::Input::PointerMove(3, at + eng::Vec2{0, 40}); });
      Step([&] { eng::Input::PointerUp(3, at + eng::Vec2{0, 40}); });
      EXPECT_NEAR(list->offset(), unitsPer40, 1.0f);
      EXPECT_EQ(Screens()->current(), awards ? eng::ServiceScreens::Screen::Achievements : eng::ServiceScreens::Screen::Boards)
          << "a drag on the list is no tap on what lies under it";
      Frames(2);
      look("scrolled");
      Screens()->Close();
    }
  // Back on a desktop window the plate is as it was, with pages and no list.
  session.scene().SetScreenSize({1280, 720});
  session.scene().SetPixelsPerCss(1);
  Frames(2);
  SocialServices::ShowLeaderboardsUI(eGameStateType::Challenge, true);
  Settle();
  EXPECT_FALSE(Screens()->compact());
  EXPECT_EQ(Screens()->list(), nullptr);
  Screens()->Close();
}

TEST_F(LocalService, AchievementsScreenListsEveryOneWithTheCount) {
  for (int i = 0; i < 2; ++i) {
    SocialServices::AddAchievementProgress(i ? game::Achievements::cgcFourKill() : game::Achievements::cgcCloseCall(), 100);
    Settle();
  }
  StartRun(eGameStateType::Challenge);
  Die();
  auto* entry = Find("PanelNameEntry")->GetBehaviour<game::NameEntryController>();
  entry->OnSubmit(game::SubmitScoreResult::GoToAchievements);
  Settle();
  ASSERT_EQ(Screens()->current(), eng::ServiceScreens::Screen::Achievements);
  eng::GameObject* plate = nullptr;
  int cells = 0;
  for (eng::GameObject* c : Screens()->screenRoot()->children())
    if (c->name() == "Plate") plate = c;
  for (eng::GameObject* c : plate->children()) cells += c->name().rfind("Achievement ", 0) == 0;
  EXPECT_EQ(cells, 18);
  EXPECT_EQ(LabelText(plate, "Count"), "2 of 18 unlocked");
  EXPECT_EQ(LabelText(plate, "Achievement " + game::Achievements::cgcCloseCall() + "/Status"),
            eng::ServiceScreens::FormatDate(1766500000));
  EXPECT_EQ(LabelText(plate, "Achievement " + game::Achievements::cgcNoItems() + "/Status"), "Locked");
  // Back here closes the screen and leaves the name-entry panel where it was.
  Press(eng::KeyEscape);
  EXPECT_EQ(Screens()->current(), eng::ServiceScreens::Screen::None);
  EXPECT_TRUE(StackIs({eGameStateType::GameOver, eGameStateType::Challenge}));
}

TEST_F(LocalService, UnlockNoticeSlidesInDuringPlayWithoutTakingTouches) {
  StartRun(eGameStateType::Challenge);
  SocialServices::AddAchievementProgress(game::Achievements::cgcDefeatedMegaWolf(), 100);
  Settle();
  ASSERT_NE(Screens(), nullptr);
  Frames(30);
  eng::GameObject* notice = Screens()->noticeRoot();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->activeInHierarchy());
  EXPECT_EQ(LabelText(notice, "Heading"), "Achievement unlocked");
  EXPECT_TRUE(notice->GetBehavioursInChildren<eng::UICollider>(true).empty());
  EXPECT_EQ(Screens()->current(), eng::ServiceScreens::Screen::None);
  Frames(240);
  EXPECT_EQ(Screens()->noticeRoot(), nullptr);
  EXPECT_TRUE(StackIs({eGameStateType::Challenge}));
}

// The store's folder is a plain file: nothing can be opened there.
struct NoStore : LocalService {
  // A path that runs through a plain file can't be opened whatever the user's permissions, so the
  // failure doesn't depend on who runs the tests.
  std::string DatabasePath() override {
    std::ofstream(dir / "blocked") << "a file, not a folder";
    return (dir / "blocked" / "games.db").string();
  }
};

TEST_F(NoStore, SignInFailsWithALogLineAndTheGamePlaysOn) {
  EXPECT_FALSE(SocialServices::IsUserAuthenticated());
  EXPECT_TRUE(log->Contains("Failed to authenticate"));
  StartRun(eGameStateType::Challenge);
  Sheep()->SetScoreDirectly(500);
  Die();
  auto* entry = Find("PanelNameEntry")->GetBehaviour<game::NameEntryController>();
  // The submission is dropped with a log line, but the same press still goes on to open the scores
  // screen.
  entry->OnSubmit(game::SubmitScoreResult::GoToScores);
  EXPECT_TRUE(log->Contains("Attempted to submit a high score but the user isn't authenticated, aborting"));
  ASSERT_NE(Screens(), nullptr);  // the screen still opens, and says why it is empty
  entry->OnSubmit(game::SubmitScoreResult::PlayAgain);
  // The new run doesn't start within the call, so the stack is polled until only Challenge is
  // left.
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }));
}

}  // namespace
