// The real scene on the headless backend, stepped frame by frame, with the few moves a
// player (or the spawner and the sheep) makes to get from one screen to the next.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/flow/GameStateGameOver.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/spawning/EnemySpawner.h"
#include "game/flow/ChallengeOptionsController.h"
#include "game/ui/UIButtonMessage.h"
#include "tests/support/Until.h"

namespace testrun {

using game::eGameStateType;
using game::GameStateManager;
using Kinds = std::vector<eGameStateType>;

struct RunSession : ::testing::Test {
  app::Session session;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.seed = 7;
    session.draw = false;  // a test that looks at the picture asks for it
    std::string error;
    ASSERT_TRUE(session.Start(eng::BackendConfig{}, error)) << error;
  }
  void TearDown() override {
    session.Stop();
    game::TimeManager::Reset();
  }

  static Kinds Stack() {  // top first
    Kinds out;
    const auto& s = GameStateManager::Stack();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
      if (it->get()) out.push_back((*it)->GetGameStateType());
    return out;
  }
  // One frame as the program runs it, with this frame's input injected after the backend's
  // start of frame.
  void Step(const std::function<void()>& input = {}) {
    ASSERT_TRUE(session.Frame([&input](eng::InputState&) {
      if (input) input();
    }));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Steps frames until `done` holds; false after `limit` frames.
  bool Until(const std::function<bool()>& done, int limit = 900) {
    return FramesUntil([this] { Step(); return true; }, done, limit);
  }
  void Press(int key) {
    Step([key] { eng::Input::KeyDown(key); });
    Step([key] { eng::Input::KeyUp(key); });
  }
  eng::GameObject* Find(const std::string& path) { return session.scene().Find("/UI Root/" + path); }
  bool Click(const char* panel, const char* message) { return game::UIButtonMessage::Send(Find(panel), message); }
  bool StackIs(Kinds k) { return Stack() == k; }

  static game::Player* Sheep() { return game::GameRoot::PlayerMain(); }
  static game::EnemySpawner* Spawner() { return game::GameRoot::EnemySpawnerMain(); }

  // A run of this mode as the difficulty picker starts it, with the spawner then stopped
  // so that no wolf gets in the way of what a test does.
  void StartRun(eGameStateType mode) {
    game::GameRoot::LastGameTypePlayed() = mode;
    GameStateManager::PopAll();
    auto* round = dynamic_cast<game::GameStateNextRound*>(GameStateManager::CreateGameState(eGameStateType::NextRound));
    round->showInfoFirst = false;
    GameStateManager::PushGameStateList({round, GameStateManager::CreateGameState(mode)});
    ASSERT_TRUE(Until([&] { return StackIs({mode}); }));
    if (Spawner()) Spawner()->ShutDown();
  }
  // What the spawner pushes when a round's waves are over.
  static void CompleteRound() {
    GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::NextRound),
                                         GameStateManager::CreateGameState(eGameStateType::SwitchBackgrounds)});
  }
  // What the sheep pushes when its death animation ends, then its explosion's end.
  static game::GameStateGameOver* Die(eng::Color killer = {1, 0, 0, 1}) {
    if (Sheep() && Sheep()->health()) Sheep()->health()->number = 0;
    auto* over = dynamic_cast<game::GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver));
    over->SetKillerColor(killer);
    GameStateManager::PushGameStateList({over});
    over->ShowUI();
    return over;
  }
};

}  // namespace testrun
