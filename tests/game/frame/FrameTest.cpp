#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "engine/core/Frame.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/assets/EngineTypes.h"
#include "game/GameTypes.h"
#include "engine/core/Time.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/frame/VerboseLogHandler.h"
#include "tests/support/LogCapture.h"

using namespace game;

TEST(VerboseLogHandler, PrefixesTimeAndFrameAndDropsTraces) {
  LogCapture capture;
  VerboseLogHandler::Install();
  // The prefix contains the frame number, so a current scene with a known frameCount is needed
  // before anything is logged.
  eng::Scene scene;
  eng::Scene::Scope running(&scene);
  scene.time().frameCount = 7;
  eng::Log::Info("hello");
  eng::Log::Info("[TRACE] hidden");
  VerboseLogHandler::EmitTraces = true;
  eng::Log::Info("[TRACE] shown");
  VerboseLogHandler::EmitTraces = false;
  VerboseLogHandler::Uninstall();  // the test leaves the log as it found it
  // Three messages were logged, but the trace sent while EmitTraces was false leaves no line at
  // all, not even an empty one.
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(capture.lines[0], std::regex(R"(\[\d\d:\d\d:\d\d:\d\d\d\]\[F\(0007\)\] hello)")))
      << capture.lines[0];
  EXPECT_NE(capture.lines[1].find("] [TRACE] shown"), std::string::npos);
}

// The resulting scale is the slowest live request times the global scale, or 0 while paused.
TEST(TimeManager, SlowestRequestWinsAndPauseIsOneFlag) {
  LogCapture log;
  eng::Scene scene;  // whose clock the requests scale
  eng::Scene::Scope running(&scene);
  TimeManager::Reset();
  // Only the addresses serve as request contexts; the values are never read, so they stay
  // uninitialised.
  int a, b;
  auto half = TimeManager::RequestTimeScale(0.5f, &a);
  auto quarter = TimeManager::RequestTimeScale(0.25f, &b);
  auto fast = TimeManager::RequestTimeScale(2.0f, &b);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.25f);
  TimeManager::SetPaused(true);
  // Pausing twice must not need two unpauses: the single SetPaused(false) below is enough.
  TimeManager::SetPaused(true);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  TimeManager::SetGlobalTimeScale(2);  // stays 0 while paused
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  TimeManager::SetPaused(false);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);  // the request times the global scale, not 1
  TimeManager::EndTimeRequest(quarter);
  TimeManager::EndTimeRequest(quarter);  // second end: nothing
  // With the quarter request gone the slowest left is 0.5, and 0.5 x 2 = 1.
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
  TimeManager::SetGlobalTimeScale(0);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
  TimeManager::SetGlobalTimeScale(1);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
  // A request without a context still returns a handle, and ending that handle must neither log
  // nor change the scale.
  auto refused = TimeManager::RequestTimeScale(0.1f, nullptr);
  EXPECT_TRUE(log.Contains("TimeManager:RequestTimeScale: context was null, ignoring request!"));
  const size_t before = log.lines.size();
  TimeManager::EndTimeRequest(refused);
  EXPECT_EQ(log.lines.size(), before);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
  (void)half;
  (void)fast;
  TimeManager::Reset();
}

TEST(TimeManager, MoreThanTenRequestsWarnOnEachEvaluation) {
  LogCapture log;
  eng::Scene scene;
  eng::Scene::Scope running(&scene);
  int ctx;
  // Requests sharing one context are counted separately, and exactly ten is still within the
  // limit.
  for (int i = 0; i < 10; ++i) TimeManager::RequestTimeScale(1, &ctx);
  EXPECT_FALSE(log.Contains("more than 10 requests"));
  TimeManager::RequestTimeScale(1, &ctx);
  TimeManager::ForceEvaluateRequests();
  int warnings = 0;
  for (auto& l : log.lines) warnings += l.find("TimeManager.EvaluateRequests: there are more than 10 requests") != std::string::npos;
  // One warning comes from adding the eleventh request, which evaluates at once, and one from the
  // forced evaluation.
  EXPECT_EQ(warnings, 2);
  TimeManager::Reset();
}

TEST(GameRoot, GameTypeQueriesWithoutARealGame) {
  eng::Scene scene;
  scene.MakeCurrent();
  EXPECT_EQ(GameRoot::GetGameType(), eGameStateType::None);
  EXPECT_FLOAT_EQ(GameRoot::GetScoreDifficultyModifier(), 1.0f);
  EXPECT_EQ(GameRoot::GetLeaderboardNameForGameType(eGameStateType::Easy), GameRoot::LeaderboardChallengeId());
  EXPECT_EQ(GameRoot::GetLeaderboardNameForGameType(eGameStateType::Insanity), GameRoot::LeaderboardInsanityId());
  EXPECT_EQ(GameRoot::GetDifficultyIntForGameType(eGameStateType::Challenge), 1);
  EXPECT_EQ(GameRoot::GetDifficultyIntForGameType(eGameStateType::Easy), 2);
}

TEST(GameRoot, ThePausePanelIsLookedUpOnFirstUseWithoutAnError) {
  eng::RegisterEngineTypes();
  game::RegisterGameTypes();
  eng::Scene scene;
  scene.MakeCurrent();
  LogCapture log;
  std::string error;
  // A scene with no pause panel yet (the engine gallery, a test field) starts quietly.
  ASSERT_TRUE(eng::SceneLoader::LoadJson(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "GameRoot", "behaviours": [{"type": "GameRoot"}]},
      {"name": "UI Root", "behaviours": [{"type": "UIRoot"}]}]})"), "root", error)) << error;
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_FALSE(log.Contains("PauseController")) << log.lines.front();
  EXPECT_EQ(GameRoot::PausePanel(), nullptr);
  // One that turns up later, inactive, is found when first asked for.
  ASSERT_TRUE(eng::SceneLoader::LoadJson(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "PanelPause", "active": false, "parent": "/UI Root", "behaviours": [{"type": "PauseController"}]}]})"),
                                         "pause", error)) << error;
  EXPECT_NE(GameRoot::PausePanel(), nullptr);
  EXPECT_FALSE(log.Contains("PauseController"));
}
