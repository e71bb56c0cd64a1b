#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {
class Runner : public Behaviour {
 public:
  std::vector<std::string> log;
  Runner() {
    DeclareSequence("Named", [this](const std::any& arg) { return Tagged(std::any_cast<std::string>(arg)); });
  }
  Sequence Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame" + std::to_string(i));
      co_await NextFrame{};
    }
    log.push_back("frames done");
  }
  Sequence Wait(float s) {
    log.push_back("wait start");
    co_await Seconds{s};
    log.push_back("wait done");
  }
  Sequence WaitReal(float s) {
    co_await RealSeconds{s};
    log.push_back("real done");
  }
  Sequence Tagged(std::string tag) {
    for (;;) {
      log.push_back(tag);
      co_await NextFrame{};
    }
  }
  Sequence Outer() {
    log.push_back("outer start");
    co_await Frames(2);
    log.push_back("outer after inner");
  }
  Sequence EndFrame() {
    co_await EndOfFrame{};
    log.push_back("end of frame");
  }
  Sequence DestroySelf() {
    scene()->Destroy(gameObject());
    log.push_back("still in step");
    co_await NextFrame{};
    log.push_back("never");
  }
};

struct SequenceTest : ::testing::Test {
  Scene scene;
  Runner* r = nullptr;
  void SetUp() override {
    scene.MakeCurrent();
    r = scene.CreateObject("R")->AddBehaviour<Runner>();
  }
  void Frame() { scene.StepFrame(1 / 60.0); }
};
}  // namespace

TEST_F(SequenceTest, FirstStepRunsInsideStartCall) {
  r->StartSequence(r->Frames(2));
  EXPECT_EQ(r->log, (std::vector<std::string>{"frame0"}));
  Frame();
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"frame0", "frame1", "frames done"}));
}

TEST_F(SequenceTest, ScaledWaitNeverEndsAtTimeScaleZeroButRealWaitDoes) {
  Time::SetTimeScale(0);
  auto scaled = r->StartSequence(r->Wait(0.1f));
  r->StartSequence(r->WaitReal(0.1f));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(scaled->Done());
  EXPECT_NE(std::find(r->log.begin(), r->log.end(), "real done"), r->log.end());
  Time::SetTimeScale(1);
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_TRUE(scaled->Done());
}

TEST_F(SequenceTest, StopByNameLeavesSequencesStartedFromObjects) {
  r->StartSequence("Named", std::string("named"));
  r->StartSequence(r->Tagged("object"));
  r->StopSequence("Named");
  r->StopSequence("Tagged");  // was started from an object: unaffected
  r->log.clear();
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"object"}));
  r->StopAllSequences();
  r->log.clear();
  Frame();
  EXPECT_TRUE(r->log.empty());
}

TEST_F(SequenceTest, AwaitingAnotherSequenceResumesRightAfterIt) {
  r->StartSequence(r->Outer());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer start", "frame0", "frame1", "frames done", "outer after inner"}));
}

TEST_F(SequenceTest, DeactivationStopsSequencesAndEndOfFrameRunsAfterLateUpdate) {
  r->StartSequence(r->EndFrame());
  EXPECT_TRUE(r->log.empty());
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"end of frame"}));
  auto h = r->StartSequence(r->Tagged("t"));
  r->gameObject()->SetActive(false);
  EXPECT_TRUE(h->Done());
}

TEST_F(SequenceTest, DestroyingOwnerFinishesTheStepThenStops) {
  Ref<Runner> ref(r);
  auto h = r->StartSequence(r->DestroySelf());
  EXPECT_EQ(r->log, (std::vector<std::string>{"still in step"}));
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(h->Done());
}
