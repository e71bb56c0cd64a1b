// Watching a run from inside the game: the end-of-run panel's Watch plays the run just
// played in the same session, its bar pauses and leaves it, and the player comes back to
// the panel with nothing of theirs changed: no score, board, kept run, achievement,
// streak or setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/GameSetup.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "app/Watching.h"
#include "engine/core/GameObject.h"
#include "engine/core/Replays.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/services/LocalGamesService.h"
#include "engine/store/Settings.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/flow/AutoPlayer.h"
#include "game/flow/GameStateGameOver.h"
#include "game/frame/GameStateManager.h"
#include "game/GameData.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/services/ServiceCatalog.h"
#include "game/ui/ReplayControls.h"
#include "tests/support/TempPath.h"
#include "tests/support/Until.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the player keeps, as the games store and the settings file hold it.
struct Kept {
  std::string boards, achievements, runs, settings;
  bool operator==(const Kept&) const = default;
};

// A seeded bot's Challenge run, kept in a real local games store as the program keeps it,
// played to its end-of-run panel; the session answers Watch as the program does.
struct Game {
  fs::path dir = TestTempPath("tufton-watch");
  app::Session session;
  eng::LocalGamesService* service = nullptr;  // the session's
  std::unique_ptr<app::ReplayRecorder> recorder;
  std::unique_ptr<app::WatchInGame> watch;
  std::vector<uint8_t> lastRun;

  Game() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Settings::Open((dir / "settings.json").string());
    service = &session.UseService<eng::LocalGamesService>((dir / "games.db").string());
    service->SetLockstep(true);
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.draw = false;
    session.seed = 11;
    session.mode = app::StartMode::Challenge;
    session.autoplay = true;
    session.autoplayRounds = 1;
    recorder = std::make_unique<app::ReplayRecorder>(session.dataDir);
    recorder->onRun = [this](const app::Replay& run) {
      lastRun = app::EncodeReplay(run);
      service->KeepReplay(app::BoardOfRun(run), run.score, lastRun);
    };
    recorder->Attach(session);
  }
  ~Game() {
    watch.reset();
    session.Stop();
    session.service.reset();
    eng::Settings::DeleteAll();
    eng::Settings::Open("");
    game::TimeManager::Reset();
    fs::remove_all(dir);
  }
  bool Start() {
    std::string error;
    if (!session.Start(eng::BackendConfig{}, error)) {
      ADD_FAILURE() << error;
      return false;
    }
    service->SetCatalog(session.data().catalog.achievements, session.data().catalog.leaderboards);
    watch = std::make_unique<app::WatchInGame>(session, session.dataDir);
    watch->holdFrames = 20;
    watch->Attach();
    return true;
  }
  void Frame() {
    session.Frame();
    watch->AfterFrame();
  }
  bool Until(const std::function<bool()>& done, int limit) {
    return FramesUntil([this] { Frame(); return true; }, done, limit);
  }
  eng::GameObject* WatchButton() {
    return session.scene().Find("/UI Root/PanelNameEntry/Content/WatchButton");
  }
  bool AtTheEndOfRunPanel() {
    eng::Scene::Scope scope(&session.scene());
    auto* over = dynamic_cast<game::GameStateGameOver*>(game::GameStateManager::GetFocusedGameState());
    eng::GameObject* b = WatchButton();
    return over && over->IsUIShown() && b && b->activeInHierarchy();
  }
  // Everything the player keeps, read back through the store and from the settings file.
  Kept Read() {
    Kept k;
    auto pump = [&](const bool& answered) {
      for (int i = 0; i < 200 && !answered; ++i) service->Pump();
    };
    const game::ServiceCatalog& catalog = session.data().catalog;
    for (const std::string& board : {catalog.ChallengeBoard(), catalog.InsanityBoard()}) {
      bool answered = false;
      service->LoadScores(board, 50, [&](const eng::ServiceResult& r, eng::LeaderboardPage page) {
        answered = true;
        k.boards += board + (r.ok() ? "" : " failed");
        for (const auto& e : page.top) k.boards += " " + e.playerName + ":" + std::to_string(e.score);
      });
      pump(answered);
      for (const char* kind : {"last", "best"}) {
        bool got = false;
        service->LoadReplay(board, kind, [&](const eng::ServiceResult&, std::vector<uint8_t> bytes) {
          got = true;
          k.runs += std::string(kind) + ":" + std::string(bytes.begin(), bytes.end()) + "|";
        });
        pump(got);
      }
    }
    bool answered = false;
    service->LoadAchievements([&](const eng::ServiceResult&, std::vector<eng::AchievementRecord> list) {
      answered = true;
      for (const auto& a : list) k.achievements += a.id + ":" + std::to_string(a.percentCompleted) + " ";
    });
    pump(answered);
    eng::Settings::Save();
    k.settings = FileText(dir / "settings.json");
    return k;
  }
};

}  // namespace

TEST(Watch, TheEndOfRunPanelsWatchPlaysTheRunHereAndComesBackWithNothingChanged) {
  Game g;
  ASSERT_TRUE(g.Start());
  ASSERT_TRUE(g.Until([&] { return g.AtTheEndOfRunPanel(); }, 30000)) << "the bot's run did not reach its panel";
  ASSERT_FALSE(g.lastRun.empty());
  {
    // The player stays on the panel: the bot's hands leave it too, or it would go on.
    eng::Scene::Scope scope(&g.session.scene());
    if (auto* bot = g.session.scene().FindBehaviour<game::AutoPlayer>()) bot->SetEnabled(false);
  }
  const Kept before = g.Read();
  eng::Scene* game = &g.session.scene();
  const int64_t stepsBefore = g.session.stepCount();
  // How the session starts a run, which the watch sets for its replay and must give back.
  const auto startOf = [&] {
    const app::Session& s = g.session;
    return std::make_tuple(s.mode, s.seed, s.dailyDate, s.autoplay, s.autoplayRounds, s.speed,
                           static_cast<bool>(s.beforeStart), static_cast<bool>(s.afterStep));
  };
  const auto startBefore = startOf();

  eng::UIEventReceiver::SendClick(g.WatchButton());
  g.Frame();
  ASSERT_TRUE(g.watch->watching());
  EXPECT_NE(&g.session.scene(), game) << "the replay plays in a scene of its own";
  EXPECT_TRUE(g.session.sceneSetAside());

  // Pause and resume, by the bar's button and by each key: paused, no step is taken.
  struct Toggle {
    const char* how;
    std::function<void()> press;
  };
  const Toggle toggles[] = {
      {"the Pause button", [&] { eng::UIEventReceiver::SendClick(g.watch->controls()->Button("Pause")); }},
      {"Space", [&] {
         eng::Scene::Scope scope(&g.session.scene());
         eng::Input::QueueKeyPress(eng::KeySpace);
       }},
      {"P", [&] {
         eng::Scene::Scope scope(&g.session.scene());
         eng::Input::QueueKeyPress('p');
       }},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.how);
    t.press();
    g.Until([&] { return g.watch->controls()->paused(); }, 5);
    ASSERT_TRUE(g.watch->controls()->paused());
    g.Frame();
    const int64_t held = g.session.stepCount();
    for (int i = 0; i < 30; ++i) g.Frame();
    EXPECT_EQ(g.session.stepCount(), held);
    t.press();
    g.Until([&] { return !g.watch->controls()->paused(); }, 5);
    ASSERT_FALSE(g.watch->controls()->paused());
    for (int i = 0; i < 5; ++i) g.Frame();
    EXPECT_GT(g.session.stepCount(), held);
  }

  // Every button of the bar is a fingertip at least, 44 CSS pixels, whatever the pixel ratio.
  for (const float ratio : {1.0f, 2.5f, 1.0f}) {
    SCOPED_TRACE(ratio);
    g.session.scene().SetPixelsPerCss(ratio);
    for (int i = 0; i < 11; ++i) g.Frame();
    eng::Scene::Scope scope(&g.session.scene());
    const eng::UIRoot* root = eng::UIRoot::Find(nullptr);
    ASSERT_NE(root, nullptr);
    for (const char* name : {"Speed1", "Speed2", "Speed4", "Pause", "Leave"}) {
      const auto* sprite = g.watch->controls()->Button(name)->GetBehaviour<eng::UISprite>();
      EXPECT_GE(std::min(sprite->size.x, sprite->size.y) * root->pixelsPerUnit() / ratio, 44.0f) << name;
    }
  }

  // Played out, it holds its last picture a moment, then the player is back where they were.
  ASSERT_TRUE(g.Until([&] { return !g.watch->watching(); }, 30000));
  ASSERT_TRUE(g.watch->lastResult().has_value());
  EXPECT_TRUE(g.watch->lastResult()->ok) << g.watch->lastResult()->reason;
  EXPECT_EQ(&g.session.scene(), game);
  EXPECT_FALSE(g.session.sceneSetAside());
  EXPECT_EQ(g.session.stepCount(), stepsBefore + 1);
  EXPECT_TRUE(g.AtTheEndOfRunPanel());
  EXPECT_FALSE(eng::Settings::Held());
  EXPECT_FALSE(eng::Settings::IsDirty());
  EXPECT_TRUE(before == g.Read()) << "watching changed what the player keeps";
  EXPECT_TRUE(startOf() == startBefore) << "the session starts its runs otherwise after the watch";
  for (int i = 0; i < 60; ++i) g.Frame();
  EXPECT_TRUE(before == g.Read()) << "the game changed what the player keeps after the watch";

  // Left early, by the bar's way out or by Escape, it comes back at once.
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"the Exit button", [&] { eng::UIEventReceiver::SendClick(g.watch->controls()->Button("Leave")); }},
      {"Escape", [&] {
         eng::Scene::Scope scope(&g.session.scene());
         eng::Input::QueueKeyPress(eng::KeyEscape);
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    ASSERT_TRUE(g.AtTheEndOfRunPanel());
    eng::UIEventReceiver::SendClick(g.WatchButton());
    ASSERT_TRUE(g.Until([&] { return g.watch->watching(); }, 3));
    for (int i = 0; i < 120; ++i) g.Frame();
    w.leave();
    ASSERT_TRUE(g.Until([&] { return !g.watch->watching(); }, 5));
    EXPECT_EQ(&g.session.scene(), game);
    EXPECT_TRUE(g.AtTheEndOfRunPanel());
    EXPECT_TRUE(before == g.Read());
  }
}

TEST(Watch, BytesThatAreNoRunOfThisGameAreRefusedWithOneLineAndThePlayerStays) {
  Game g;
  g.session.mode.reset();
  g.session.autoplay = false;
  ASSERT_TRUE(g.Start());
  for (int i = 0; i < 5; ++i) g.Frame();
  app::Replay foreign;
  foreign.gameVersion = "0.0.1";
  foreign.mode = static_cast<int>(game::eGameStateType::Challenge);
  app::Replay otherData;
  otherData.gameVersion = TUFTON_VERSION;
  otherData.dataHash = 12345;
  otherData.mode = foreign.mode;
  const struct {
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {{'n', 'o', 'p', 'e', 0, 0}, "not a Tufton replay"},
      {app::EncodeReplay(foreign), "recorded by version 0.0.1"},
      {app::EncodeReplay(otherData), "recorded on other game data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    eng::Scene::Scope scope(&g.session.scene());
    std::string error;
    EXPECT_FALSE(eng::Replays::Watch(c.bytes, {}, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  g.Frame();
  EXPECT_FALSE(g.watch->watching());
  EXPECT_FALSE(g.session.sceneSetAside());
}

namespace {

// A bot's run of `mode` recorded in a profile of its own, as the bytes the store keeps.
std::vector<uint8_t> RecordedRun(app::StartMode mode, uint64_t seed) {
  Game g;
  g.session.mode = mode;
  g.session.seed = seed;
  if (mode == app::StartMode::Daily) g.session.dailyDate = 20820;  // 2027-01-02
  g.session.autoplayRounds = 2;
  if (!g.Start()) return {};
  g.Until([&] { return !g.lastRun.empty(); }, 40000);
  return g.lastRun;
}

}  // namespace

// Runs that would score, unlock, mark items and backgrounds and count the day if they were
// played here, watched in a fresh profile from the main menu: they leave it as it was.
TEST(Watch, AWatchedRunChangesNoScoreBoardAchievementStreakOrSetting) {
  const struct {
    const char* name;
    app::StartMode mode;
    uint64_t seed;
  } runs[] = {{"easy", app::StartMode::Easy, 4}, {"daily", app::StartMode::Daily, 5}, {"challenge", app::StartMode::Challenge, 6}};
  std::vector<std::vector<uint8_t>> recorded;
  for (const auto& r : runs) recorded.push_back(RecordedRun(r.mode, r.seed));

  Game g;
  g.session.mode.reset();
  g.session.autoplay = false;
  ASSERT_TRUE(g.Start());
  auto atMenu = [&] {
    eng::Scene::Scope scope(&g.session.scene());
    return game::GameStateManager::GetFocusedGameStateType() == game::eGameStateType::MainMenu;
  };
  for (int i = 0; i < 150; ++i) g.Frame();
  {
    eng::Scene::Scope scope(&g.session.scene());
    eng::Input::QueueKeyPress(eng::KeySpace);  // past the title
  }
  ASSERT_TRUE(g.Until(atMenu, 600));
  for (int i = 0; i < 60; ++i) g.Frame();
  const Kept before = g.Read();
  for (size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE(runs[i].name);
    ASSERT_FALSE(recorded[i].empty());
    bool back = false;
    {
      eng::Scene::Scope scope(&g.session.scene());
      std::string error;
      ASSERT_TRUE(eng::Replays::Watch(recorded[i], [&] { back = true; }, &error)) << error;
    }
    ASSERT_TRUE(g.Until([&] { return back; }, 40000));
    ASSERT_TRUE(g.watch->lastResult().has_value());
    EXPECT_TRUE(g.watch->lastResult()->ok) << g.watch->lastResult()->reason;
    EXPECT_GT(g.watch->lastResult()->score, 0);
    EXPECT_TRUE(atMenu());
    const Kept after = g.Read();
    EXPECT_EQ(after.boards, before.boards);
    EXPECT_EQ(after.achievements, before.achievements);
    EXPECT_EQ(after.settings, before.settings);
    EXPECT_TRUE(after.runs == before.runs) << "a watched run is kept as no board's run";
  }
}
