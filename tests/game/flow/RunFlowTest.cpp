// The flow of a run on the real scene: front end, a run, a round end, death, game over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/game/flow/RunSession.h"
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
using testrun::Kinds;

namespace {

struct RunFlow : testrun::RunSession {
  eng::GameObject* Panel(const char* name) { return Find(name); }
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
  EXPECT_EQ(game::GameRoot::LastGameTypePlayed(), eGameStateType::Insanity);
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

  game::GameStateGameOver* lost = Die();
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::GameOver, eGameStateType::Insanity}));
  EXPECT_TRUE(Panel("PanelNameEntry")->activeSelf());
  EXPECT_FALSE(Panel("PanelGameOverEasy")->activeSelf());
  // Play again starts the kind last picked, even when that is not the mode just played.
  game::GameRoot::LastGameTypePlayed() = eGameStateType::Challenge;
  lost->PlayAgain();
  ASSERT_TRUE(Until([&] { return Stack().size() == 1 && Stack()[0] == eGameStateType::Challenge; }));

  auto* over = Die();
  over->BackToMainMenu(eGameStateType::MainMenu);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
}

TEST_F(RunFlow, BackLeadsOneScreenBackAndQuitsFromTheTitle) {
  ToDifficulty();
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
  EXPECT_EQ(game::GameRoot::LastGameTypePlayed(), eGameStateType::Challenge);
  Frames(90);
  Press(eng::KeyEscape);  // the key changes screens at once, without waiting for the slide
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::Title}));
  eng::Application::quitRequested = false;
  Press(eng::KeyEscape);
  EXPECT_TRUE(eng::Application::quitRequested);
  eng::Application::quitRequested = false;
}

}  // namespace
