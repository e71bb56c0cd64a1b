// Whole runs on the real scene, played by the bot through the same touches a person makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "app/GameSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/flow/AutoPlayer.h"
#include "game/flow/GameStateHowToPlay.h"
#include "game/flow/GameStateNextRound.h"
#include "game/ui/UIButtonMessage.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"
#include "tests/support/Until.h"

using game::eGameStateType;
using game::GameStateManager;

namespace {

struct AutoplayRun : ::testing::Test {
  app::Session session;

  void Begin(std::optional<app::StartMode> mode, std::optional<int> rounds, uint64_t seed) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.seed = seed;
    session.mode = mode;
    session.autoplay = true;
    session.autoplayRounds = rounds;
    session.draw = false;  // the rules alone; the picture is the scene tests' business
    std::string error;
    ASSERT_TRUE(session.Start(eng::BackendConfig{}, error)) << error;
  }
  void TearDown() override { session.Stop(); }

  // Frames until `done` holds, checking `each` after every frame; false after `limit`.
  bool Until(const std::function<bool()>& done, int limit, const std::function<void()>& each = {}) {
    return FramesUntil([this] { return session.Frame(); }, done, limit, each);
  }
  static game::Player* Sheep() { return game::GameRoot::PlayerMain(); }
  static game::EnemySpawner* Spawner() { return game::GameRoot::EnemySpawnerMain(); }
  static bool SheepAlive() { return Sheep() && Sheep()->health() && Sheep()->health()->number > 0; }
};

TEST_F(AutoplayRun, ChallengeBotKillsScoresAndReachesRoundThreeUnhurt) {
  Begin(app::StartMode::Challenge, std::nullopt, 3);
  ASSERT_NE(Sheep(), nullptr);
  ASSERT_NE(Spawner(), nullptr);
  bool everDied = false;
  int mostLiving = 0;
  const bool reached = Until(
      // Round 3 is on once its practice wolves are down and its own wolves run.
      [] {
        return Spawner()->RoundNumber() >= 3 && game::GameRoot::IsRealGameFocused() &&
               Spawner()->ActiveDummiesCount() == 0 && Spawner()->ActiveEnemyCount() > 0;
      },
      60 * 60, [&] {
        everDied = everDied || !SheepAlive();
        mostLiving = std::max(mostLiving, static_cast<int>(Spawner()->living().size()));
      });
  ASSERT_TRUE(reached) << "stuck in round " << Spawner()->RoundNumber() << " with the state "
                       << static_cast<int>(GameStateManager::GetFocusedGameStateType()) << " on top";
  EXPECT_FALSE(everDied);
  EXPECT_GE(Sheep()->scores().Kills(), 10);
  EXPECT_GT(Sheep()->scores().Score(), 0);
  EXPECT_GE(Sheep()->scores().FurthestRound(), 2);
  EXPECT_GT(mostLiving, 0);
}

// Insanity opens hard but must not be a wall: a player who takes a sixth of a second per
// press clears the first two rounds without a bite.
TEST_F(AutoplayRun, InsanityFirstTwoRoundsAreSurvivableForAQuickPlayer) {
  Begin(app::StartMode::Insanity, std::nullopt, 5);
  auto* bot = session.scene().FindBehaviour<game::AutoPlayer>();
  ASSERT_NE(bot, nullptr);
  bot->reactionFrames = 10;
  bool bitten = false;
  const bool reached = Until([] { return Spawner()->RoundNumber() >= 3; }, 60 * 90, [&] {
    bitten = bitten || (Sheep()->health() && Sheep()->health()->number < Sheep()->health()->defaultNumber);
  });
  ASSERT_TRUE(reached) << "stuck in round " << Spawner()->RoundNumber();
  EXPECT_FALSE(bitten) << "bitten before round 3";
  EXPECT_TRUE(SheepAlive());
}

TEST_F(AutoplayRun, BotThatStopsAfterOneRoundLosesTheNextAndTheRunEndsInGameOver) {
  Begin(app::StartMode::Challenge, 1, 3);
  ASSERT_NE(Spawner(), nullptr);
  int roundAtDeath = 0;
  const bool over = Until([] { return GameStateManager::GetFocusedGameStateType() == eGameStateType::GameOver; },
                          60 * 90, [&] {
                            if (!roundAtDeath && !SheepAlive()) roundAtDeath = Spawner()->RoundNumber();
                          });
  ASSERT_TRUE(over) << "the run never reached game over; the top state is "
                    << static_cast<int>(GameStateManager::GetFocusedGameStateType());
  // The first round was played and won; the bite came in the second.
  EXPECT_EQ(roundAtDeath, 2);
  EXPECT_GT(Sheep()->scores().Score(), 0);
  // A lost run leaves no wolf walking on behind the game-over screen.
  int walking = 0;
  for (const auto& e : Spawner()->living())
    if (e && !e->isDead()) ++walking;
  EXPECT_EQ(walking, 0);
}

// Every mode plays its rounds through the round-complete screens and, once the bot stops,
// is lost into game over (Easy and Insanity introduce colours differently from Challenge).
TEST_F(AutoplayRun, EveryModePlaysItsRoundsThenEndsInGameOverWhenTheBotStops) {
  for (app::StartMode mode : {app::StartMode::Easy, app::StartMode::Insanity}) {
    Begin(mode, 2, 5);
    int roundAtDeath = 0;
    const bool over = Until([] { return GameStateManager::GetFocusedGameStateType() == eGameStateType::GameOver; },
                            60 * 300, [&] {
                              if (!roundAtDeath && !SheepAlive()) roundAtDeath = Spawner()->RoundNumber();
                            });
    EXPECT_TRUE(over) << "mode " << static_cast<int>(mode);
    EXPECT_EQ(roundAtDeath, 3) << "mode " << static_cast<int>(mode);
    session.Stop();
  }
}

// A newcomer who walks out of the tutorial with Back in every lesson, coming back to it
// from the menu each time, then plays a Challenge run: the bot must still fire and score.
TEST_F(AutoplayRun, BackInEveryTutorialLessonThenAChallengeRunFiresAndScores) {
  using Lesson = game::GameStateHowToPlay::eLesson;
  Begin(app::StartMode::Tutorial, std::nullopt, 11);
  auto tutorial = [] { return GameStateManager::GetActiveGameState<game::GameStateHowToPlay>(); };
  for (Lesson at : {Lesson::Colors, Lesson::Dark, Lesson::Mix, Lesson::Layers, Lesson::Reset, Lesson::Item}) {
    SCOPED_TRACE(static_cast<int>(at));
    if (!tutorial()) {
      // From the menu, as a player taps its Tutorial button.
      ASSERT_TRUE(Until([] { return GameStateManager::GetFocusedGameStateType() == eGameStateType::MainMenu; }, 300));
      for (int i = 0; i < 90; ++i) ASSERT_TRUE(session.Frame());  // the buttons slide in
      eng::Scene::Scope scope(&session.scene());
      ASSERT_TRUE(game::UIButtonMessage::Send(session.scene().Find("/UI Root/PanelMainMenu"), "OnClickTutorial"));
    }
    // The bot plays the lessons before it; the lesson counts once it has a wolf standing.
    ASSERT_TRUE(Until([&] { return tutorial() && tutorial()->lesson() == at && Spawner()->ActiveEnemyCount() > 0; },
                      60 * 120))
        << "never reached the lesson; now in " << (tutorial() ? static_cast<int>(tutorial()->lesson()) : -1);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(session.Frame());
    {
      eng::Scene::Scope scope(&session.scene());
      eng::Input::QueueKeyPress(eng::KeyEscape);
    }
    ASSERT_TRUE(Until([] { return GameStateManager::GetFocusedGameStateType() == eGameStateType::MainMenu; }, 300));
  }
  // Then a Challenge run, as the picker starts one.
  {
    eng::Scene::Scope scope(&session.scene());
    game::GameRoot::LastGameTypePlayed() = eGameStateType::Challenge;
    GameStateManager::PopAll();
    auto* round = dynamic_cast<game::GameStateNextRound*>(GameStateManager::CreateGameState(eGameStateType::NextRound));
    round->showInfoFirst = false;
    GameStateManager::PushGameStateList({round, GameStateManager::CreateGameState(eGameStateType::Challenge)});
  }
  ASSERT_TRUE(Until([] { return Sheep()->scores().Kills() >= 5; }, 60 * 60)) << "the bot could not fire after the tutorial";
  EXPECT_GT(Sheep()->scores().Score(), 0);
  EXPECT_TRUE(SheepAlive());
}

TEST_F(AutoplayRun, FingerStillDownWhenASessionStopsIsNotHeldInTheNext) {
  Begin(app::StartMode::Challenge, std::nullopt, 3);
  // Stop in a frame where the bot's finger is on a button, as a run cut off by the clock is.
  ASSERT_TRUE(Until([] { return Sheep()->scores().Kills() >= 1 && eng::Input::touchCount() > 0; }, 60 * 15));
  session.Stop();
  Begin(app::StartMode::Challenge, std::nullopt, 3);
  // The sheep fires only once no finger is down, so a stale one would leave it silent.
  ASSERT_TRUE(Until([] { return Sheep()->scores().Kills() >= 2; }, 60 * 15));
}

}  // namespace
