// The one frame every caller runs: what it does in which order, the games service's answers
// it delivers, and the input the backend hands to the scene it names.
#include "engine/core/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Input.h"
#include "tests/support/FakeGamesService.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<std::string>* gTrail = nullptr;

// Writes down what it sees at each point of the frame; the first Update asks the service.
struct Witness : eng::Behaviour {
  eng::GamesServiceClient* client = nullptr;
  bool answered = false;
  bool asked = false;
  void Update() override {
    gTrail->push_back(answered ? "update (answered)" : "update");
    if (!asked && client) {
      asked = true;
      client->Authenticate([this](const eng::ServiceResult&) {
        answered = true;
        gTrail->push_back("answer");
      });
    }
  }
  void LateUpdate() override { gTrail->push_back("late"); }
  eng::Sequence EndOfEachFrame() {
    for (;;) {
      co_await eng::EndOfFrame{};
      gTrail->push_back("end");
    }
  }
};

}  // namespace

TEST(Frame, RunsTheServiceAnswersUpdatesLateUpdatesPictureAndEndInOrder) {
  std::vector<std::string> trail;
  gTrail = &trail;
  FakeGamesService service;
  {
    eng::Scene scene;
    eng::Scene::Scope running(&scene);
    eng::GamesService::Use(scene, &service);
    eng::GamesService::Activate();
    Witness* w = scene.CreateObject("Witness")->AddBehaviour<Witness>();
    w->client = &service;
    w->StartSequence(w->EndOfEachFrame());
    eng::RunFrame(scene, 1 / 60.0, [&] { trail.push_back("draw"); });
    // No behaviour pumps the service: the frame does, before the next frame's updates.
    eng::RunFrame(scene, 1 / 60.0);
    EXPECT_EQ(trail, (std::vector<std::string>{"update", "late", "draw", "end", "answer", "update (answered)", "late",
                                               "end"}));
    EXPECT_FLOAT_EQ(scene.time().deltaTime, 1 / 60.0f);
    EXPECT_EQ(scene.time().frameCount, 2);
  }
  gTrail = nullptr;
}

// A scene's frame pumps the client handed to that scene once its game made it active, and
// no other scene's: two games side by side each hear only their own service.
TEST(Frame, PumpsOnlyTheActiveClientOfTheSceneItRuns) {
  FakeGamesService mine, theirs;
  eng::Scene scene, other;
  eng::GamesService::Use(scene, &mine);
  eng::GamesService::Use(other, &theirs);
  bool mineAnswered = false, theirsAnswered = false;
  mine.Authenticate([&](const eng::ServiceResult&) { mineAnswered = true; });
  theirs.Authenticate([&](const eng::ServiceResult&) { theirsAnswered = true; });
  auto active = [](eng::Scene& s) {
    eng::Scene::Scope running(&s);
    return eng::GamesService::Active();
  };
  EXPECT_EQ(active(scene), nullptr) << "handed, not yet active";
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_FALSE(mineAnswered) << "a client not yet active is not pumped";
  for (eng::Scene* s : {&scene, &other}) {
    eng::Scene::Scope running(s);
    eng::GamesService::Activate();
  }
  EXPECT_EQ(active(scene), &mine);
  EXPECT_EQ(active(other), &theirs);
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_TRUE(mineAnswered);
  EXPECT_FALSE(theirsAnswered) << "the other scene's client was pumped by this scene's frame";
  eng::RunFrame(other, 1 / 60.0);
  EXPECT_TRUE(theirsAnswered);
  // Taken back, it is gone from the scene, active or not.
  eng::GamesService::Use(scene, nullptr);
  EXPECT_EQ(active(scene), nullptr);
}

// The backend writes the frame's input into the input it is handed, whichever scene is the
// current one meanwhile.
TEST(Frame, TheBackendFillsTheInputItIsHandedAndNoOther) {
  eng::Scene current, other;
  eng::Scene::Scope running(&current);
  other.input().QueueTap({10, 20});
  current.input().QueueKeyPress(eng::KeyEscape);
  auto backend = eng::CreateHeadlessBackend();
  ASSERT_TRUE(backend->PumpEvents(other.input()));
  EXPECT_EQ(other.input().touchCount(), 1);
  EXPECT_EQ(current.input().touchCount(), 0);
  EXPECT_FALSE(current.input().GetKeyDown(eng::KeyEscape)) << "the current scene's frame did not begin";
  ASSERT_TRUE(backend->PumpEvents(current.input()));
  EXPECT_TRUE(current.input().GetKeyDown(eng::KeyEscape));
  EXPECT_FALSE(other.input().GetKeyDown(eng::KeyEscape));
}

// Input written or read with no scene running is a fault: it says so, once until a scene
// runs again, and no scene receives what was written.
TEST(Frame, InputWithNoSceneRunningIsAnErrorAndReachesNoScene) {
  LogCapture log;
  {
    eng::Scene::Scope none(nullptr);
    eng::Input::QueueTap({5, 5});
    eng::Input::QueueKeyPress(eng::KeySpace);
    EXPECT_FALSE(eng::Input::GetKey(eng::KeySpace));
  }
  EXPECT_EQ(log.Count("Input: no scene is running"), 1);
  eng::Scene scene;
  eng::Scene::Scope running(&scene);
  scene.input().BeginFrame();
  scene.input().BeginFrame();
  EXPECT_EQ(eng::Input::touchCount(), 0);
  EXPECT_FALSE(eng::Input::GetKeyDown(eng::KeySpace));
  {
    eng::Scene::Scope none(nullptr);
    eng::Input::KeyDown(eng::KeySpace);
  }
  EXPECT_EQ(log.Count("Input: no scene is running"), 2) << "said again after a scene ran";
}
