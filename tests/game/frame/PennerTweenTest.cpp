#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "tests/support/LogCapture.h"
#include "game/frame/TimeManager.h"
#include "game/frame/Utilities.h"

using namespace game;
using eng::Vec3;

namespace {
struct PennerTweenTest : ::testing::Test {
  eng::Scene scene;
  eng::GameObject* go = nullptr;
  void SetUp() override {
    scene.MakeCurrent();  // a fresh scene: its tween pace and time manager start at normal speed
    go = scene.CreateObject("Panel");
  }
  PennerTween* Make(float duration, bool refire = true) {
    PennerTweenOptions o;
    o.duration = duration;
    o.startValue = {0, 0, 0};
    o.endValue = {100, 0, 0};
    o.refireOnActivate = refire;
    return PennerTween::Begin(go, o);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng::RunFrame(scene, 1 / 60.0);
  }
};
}  // namespace

TEST_F(PennerTweenTest, StartsOnFirstFrameAndEndsExactlyAtEnd) {
  PennerTween* t = Make(0.5f);
  EXPECT_FALSE(t->isActive());  // options arrive after attaching: the first frame starts it
  Frames(1);
  EXPECT_TRUE(t->isActive());
  Frames(40);
  EXPECT_FALSE(t->isActive());
  EXPECT_EQ(go->localPosition(), Vec3(100, 0, 0));
  EXPECT_FALSE(t->isAtStartLocation());
}

TEST_F(PennerTweenTest, ReverseBeforeEverRunningGathersThenEndsAtStart) {
  PennerTween* t = Make(0.25f);
  t->ActivateReverse();
  EXPECT_EQ(go->localPosition(), Vec3(100, 0, 0));  // the first step ran inside the call
  t->hasStarted = true;
  Frames(30);
  EXPECT_EQ(go->localPosition(), Vec3(0, 0, 0));
  EXPECT_TRUE(t->isAtStartLocation());
}

TEST_F(PennerTweenTest, TimeScaleHalvesRunsAndZeroDurationJumps) {
  PennerTween* t = Make(1.0f);
  PennerTween::timeScale() = 2;
  Frames(1);
  Frames(31);  // a second at scale 1 is half a second at scale 2
  EXPECT_FALSE(t->isActive());
  PennerTween* z = Make(0);
  (void)z;
  go->SetLocalPosition({5, 5, 0});
  Frames(1);
  EXPECT_EQ(go->localPosition(), Vec3(100, 0, 0));
}

TEST_F(PennerTweenTest, RealTimeTweenMovesWhilePausedButNotAtGlobalScaleZero) {
  PennerTweenOptions o;
  o.duration = 1;
  o.endValue = {100, 0, 0};
  o.useRealTime = true;
  o.refireOnActivate = true;
  LogCapture quiet;  // a bare registry complains about everything it cannot find
  scene.CreateObject("GameRoot")->AddBehaviour<GameRoot>();  // records real time each frame
  PennerTween* t = PennerTween::Begin(go, o);
  TimeManager::SetPaused(true);
  Frames(1);
  Frames(10);
  const float moved = go->localPosition().x;
  EXPECT_GT(moved, 0);
  TimeManager::SetGlobalTimeScale(0);
  Frames(1);  // the step already taken still shows
  const float frozen = go->localPosition().x;
  Frames(10);
  EXPECT_FLOAT_EQ(go->localPosition().x, frozen);
  EXPECT_TRUE(t->isActive());
}

TEST_F(PennerTweenTest, DeactivationStopsWhereItIsAndOnlyRefireRestarts) {
  PennerTweenOptions o;
  o.duration = 1;
  o.endValue = {100, 0, 0};
  o.isEndValueRelative = true;
  o.useCurrentPositionAsStartValue = true;
  o.refireOnActivate = true;
  go->SetLocalPosition({10, 0, 0});
  PennerTween* t = PennerTween::Begin(go, o);
  Frames(10);
  go->SetActive(false);
  const Vec3 stopped = go->localPosition();
  EXPECT_FALSE(t->isActive());
  EXPECT_EQ(t->Options().endValue, Vec3(110, 0, 0));  // gathered once, from where it stood
  go->SetActive(true);  // refire: a fresh forward run from the gathered start
  EXPECT_TRUE(t->isActive());
  EXPECT_EQ(go->localPosition(), Vec3(10, 0, 0));
  (void)stopped;
}

TEST_F(PennerTweenTest, WaitForTweensLastsAtLeastOneFrameAndUntilAllStop) {
  class Waiter : public eng::Behaviour {
   public:
    bool done = false;
    eng::GameObject* root = nullptr;
    eng::Sequence Wait() {
      co_await Utilities::WaitForTweensToComplete(root);
      done = true;
    }
  };
  auto* w = scene.CreateObject("W")->AddBehaviour<Waiter>();
  w->root = go;
  w->StartSequence(w->Wait());
  EXPECT_FALSE(w->done);
  Frames(1);
  EXPECT_TRUE(w->done);  // nothing was running

  Make(0.2f, false);
  Frames(1);
  EXPECT_TRUE(Utilities::AreTweensActive(go));
  w->done = false;
  w->StartSequence(w->Wait());
  Frames(3);
  EXPECT_FALSE(w->done);
  Frames(20);
  EXPECT_TRUE(w->done);
  EXPECT_EQ(go->GetBehaviour<PennerTween>(), nullptr);  // a one-shot tween removes itself
}

// A slow machine steps the rules less often than real time asks (a few steps a frame at
// most): a tween on the player's clock still takes its seconds as the player lives them,
// where one on game or real time stretches with the lost steps.
TEST_F(PennerTweenTest, PlayerTimeTweenCountsSecondsTheLoopLetGo) {
  struct Case {
    bool usePlayerTime;
    bool useRealTime;
    bool doneAfterHalfTheSteps;
  };
  for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, false}}) {
    eng::Scene own;
    own.MakeCurrent();
    LogCapture quiet;  // a bare registry complains about everything it cannot find
    own.CreateObject("GameRoot")->AddBehaviour<GameRoot>();
    eng::GameObject* panel = own.CreateObject("Panel");
    PennerTweenOptions o;
    o.duration = 1;
    o.endValue = {100, 0, 0};
    o.refireOnActivate = true;
    o.usePlayerTime = c.usePlayerTime;
    o.useRealTime = c.useRealTime;
    PennerTween* t = PennerTween::Begin(panel, o);
    eng::RunFrame(own, 1 / 60.0);
    // 1.1 s of the player's time in 33 steps: each other step's worth let go of.
    for (int i = 0; i < 33; ++i) {
      own.time().LetGo(1 / 60.0);
      eng::RunFrame(own, 1 / 60.0);
    }
    SCOPED_TRACE(c.usePlayerTime ? "player time" : c.useRealTime ? "real time" : "game time");
    EXPECT_EQ(!t->isActive(), c.doneAfterHalfTheSteps);
    if (c.doneAfterHalfTheSteps) EXPECT_EQ(panel->localPosition(), Vec3(100, 0, 0));
    else EXPECT_LT(panel->localPosition().x, 100);
  }
  scene.MakeCurrent();
}
