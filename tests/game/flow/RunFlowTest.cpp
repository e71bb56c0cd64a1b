// The flow of a run on the real scene: front end, a run, a round end, death, game over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/GameSetup.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "game/flow/GameStateGameOver.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/ChallengeOptionsController.h"
#include "game/ui/NextRoundController.h"
#include "game/ui/UIButtonMessage.h"

using game::eGameStateType;
using game::GameStateManager;
using Kinds = std::vector<eGameStateType>;

namespace {

struct RunFlow : ::testing::Test {
  app::Session session;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.seed = 7;
    std::string error;
    ASSERT_TRUE(session.Start(eng::BackendConfig{}, error)) << error;
  }
  void TearDown() override { session.Stop(); }

  static Kinds Stack() {  // top first
    Kinds out;
    const auto& s = GameStateManager::Stack();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
      if (it->get()) out.push_back((*it)->GetGameStateType());
    return out;
  }
  // One frame with this frame's input injected after the backend's start of frame.
  void Step(const std::function<void()>& input = {}) {
    eng::Input::BeginFrame();
    if (input) input();
    session.scene().StepFrame(1 / 60.0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Steps frames until `done` holds; false after `limit` frames.
  bool Until(const std::function<bool()>& done, int limit = 900) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  void Press(int key) {
    Step([key] { eng::Input::KeyDown(key); });
    Step([key] { eng::Input::KeyUp(key); });
  }
  eng::GameObject* Panel(const char* name) { return session.scene().Find(std::string("/UI Root/") + name); }
  bool Click(const char* panel, const char* message) { return game::UIButtonMessage::Send(Panel(panel), message); }
  bool StackIs(Kinds k) { return Stack() == k; }
  // What the spawner pushes when a round's waves are over.
  static void CompleteRound() {
    GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::NextRound),
                                         GameStateManager::CreateGameState(eGameStateType::SwitchBackgrounds)});
  }
  // What the sheep pushes when its death animation ends, then its explosion's end.
  static game::GameStateGameOver* Die() {
    auto* over = dynamic_cast<game::GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver));
    GameStateManager::PushGameStateList({over});
    over->ShowUI();
    return over;
  }
  void ToDifficulty() {
    ASSERT_TRUE(StackIs({eGameStateType::Title}));
    Frames(120);  // the title slides in before a tap counts
    Press(eng::KeySpace);
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
    Frames(90);
    ASSERT_TRUE(Click("PanelMainMenu", "OnClickPlay"));
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::ChallengeOptions}); }));
    auto* options = Panel("PanelChallengeOptions")->GetBehaviour<game::ChallengeOptionsController>();
    ASSERT_TRUE(Until([&] { return options->backButtonVisible; }));
  }
};

TEST_F(RunFlow, MenuToRunToRoundEndToDeathToPlayAgainAndMenu) {
  ToDifficulty();
  ASSERT_TRUE(Click("PanelChallengeOptions", "OnClickHard"));
  EXPECT_EQ(game::GameRoot::LastGameTypePlayed, eGameStateType::Insanity);
  ASSERT_TRUE(Until([&] { return Stack().size() == 2; }));
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::NextRound, eGameStateType::Insanity}));
  Frames(2);  // the starting round-complete state leaves without a presentation
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::Insanity}));
  EXPECT_FALSE(Panel("PanelNextRound")->activeSelf());
  // From here the test ends rounds and the run itself, as the spawner and the sheep would:
  // no wolves interfere.
  if (game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain()) spawner->ShutDown();

  CompleteRound();
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::NextRound, eGameStateType::SwitchBackgrounds, eGameStateType::Insanity}));
  auto* controller = Panel("PanelNextRound")->GetBehaviour<game::NextRoundController>();
  ASSERT_TRUE(controller->runningIntro);
  Press(eng::KeyEscape);  // during the presentation Back only hurries it
  EXPECT_EQ(Stack().front(), eGameStateType::NextRound);
  ASSERT_TRUE(Until([&] { return !controller->runningIntro; }));
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Insanity}); }));

  Die();
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::GameOver, eGameStateType::Insanity}));
  EXPECT_TRUE(Panel("PanelNameEntry")->activeSelf());
  EXPECT_FALSE(Panel("PanelGameOverEasy")->activeSelf());
  // Play again starts the kind last picked, even when that is not the mode just played.
  game::GameRoot::LastGameTypePlayed = eGameStateType::Challenge;
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return Stack().size() == 1 && Stack()[0] == eGameStateType::Challenge; }));

  auto* over = Die();
  over->BackToMainMenu(eGameStateType::MainMenu);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
}

TEST_F(RunFlow, BackLeadsOneScreenBackAndQuitsFromTheTitle) {
  ToDifficulty();
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
  EXPECT_EQ(game::GameRoot::LastGameTypePlayed, eGameStateType::Challenge);
  Frames(90);
  Press(eng::KeyEscape);  // the key changes screens at once, without waiting for the slide
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::Title}));
  eng::Application::quitRequested = false;
  Press(eng::KeyEscape);
  EXPECT_TRUE(eng::Application::quitRequested);
  eng::Application::quitRequested = false;
}

}  // namespace
