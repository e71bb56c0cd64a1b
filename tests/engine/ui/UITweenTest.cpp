#include "UITestScene.h"

#include "engine/ui/SpringPosition.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"

using namespace eng;
using M = UITweener::Method;

TEST(UITweenEase, EndsAreExactAndEasingBendsTheMiddle) {
  struct Case {
    M method;
    float t, expected;
  } cases[] = {
      {M::Linear, 0.25f, 0.25f},  {M::Linear, 1, 1},           {M::EaseInOut, 0, 0},
      {M::EaseInOut, 0.5f, 0.5f}, {M::EaseInOut, 1, 1},         {M::EaseIn, 1, 1},
      {M::EaseOut, 1, 1},         {M::Linear, -1, 0},           {M::EaseInOut, 3, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(UITweener::Ease(c.method, c.t), c.expected, 1e-6f) << c.t;
  // Ease-in-out starts and ends slow, so a quarter of the way in it is behind linear, and
  // it mirrors about the middle.
  EXPECT_LT(UITweener::Ease(M::EaseInOut, 0.25f), 0.25f);
  EXPECT_NEAR(UITweener::Ease(M::EaseInOut, 0.25f) + UITweener::Ease(M::EaseInOut, 0.75f), 1, 1e-6f);
  EXPECT_LT(UITweener::Ease(M::EaseIn, 0.5f), 0.5f);
  EXPECT_GT(UITweener::Ease(M::EaseOut, 0.5f), 0.5f);
}

namespace {
struct UITweenTest : UITestScene {
  GameObject* g = nullptr;
  TweenPosition* tween = nullptr;
  int finished = 0;
  void SetUp() override {
    UITestScene::SetUp();
    g = scene.CreateObject("Mover", root);
    tween = g->AddBehaviour<TweenPosition>();
    tween->from = {0, 0, 0};
    tween->to = {100, 0, 0};
    tween->duration = 1;
    tween->onFinished.push_back([this] { ++finished; });
  }
  float X() const { return g->localPosition().x; }
};
}  // namespace

TEST_F(UITweenTest, OnceRunsToTheEndThenSwitchesOffAndReportsOnce) {
  Frames(30);
  EXPECT_NEAR(tween->tweenFactor(), 0.5f, 1e-3f);
  EXPECT_NEAR(X(), 50, 0.1f);
  Frames(40);
  EXPECT_EQ(tween->tweenFactor(), 1.0f);
  EXPECT_EQ(X(), 100);
  EXPECT_FALSE(tween->enabled());
  EXPECT_EQ(finished, 1);

  // Reverse from the end goes back to the start.
  tween->PlayReverse();
  Frames(15);
  EXPECT_NEAR(X(), 75, 0.1f);
  Frames(60);
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(finished, 2);
}

TEST_F(UITweenTest, PingPongTurnsRoundAndNeverFinishes) {
  tween->style = UITweener::Style::PingPong;
  Frames(90);  // 1.5 s: out and half way back
  EXPECT_NEAR(X(), 50, 0.2f);
  EXPECT_FALSE(tween->playingForward());
  Frames(60);  // 2.5 s: back at the start and half way out again
  EXPECT_NEAR(X(), 50, 0.2f);
  EXPECT_TRUE(tween->playingForward());
  EXPECT_TRUE(tween->enabled());
  EXPECT_EQ(finished, 0);
}

TEST_F(UITweenTest, DelayAndResetToBeginning) {
  tween->delay = 0.5f;
  tween->method = M::EaseInOut;
  Frames(30);
  EXPECT_EQ(X(), 0);
  Frames(30);
  EXPECT_NEAR(X(), 50, 0.5f);  // half way, where ease-in-out meets linear
  tween->ResetToBeginning();
  EXPECT_EQ(X(), 0);
  Frames(29);
  EXPECT_EQ(X(), 0);  // the delay is waited again
}

TEST_F(UITweenTest, RealTimeTweensRunWhileTheGameIsFrozen) {
  GameObject* other = scene.CreateObject("Scaled", root);
  auto* scaled = TweenScale::Begin(other, 1, {3, 3, 3});
  scaled->ignoreTimeScale = false;
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(X(), 50, 0.1f);
  EXPECT_EQ(other->localScale(), (Vec3{1, 1, 1}));
  Time::SetTimeScale(1);
  Frames(70);
  EXPECT_EQ(other->localScale(), (Vec3{3, 3, 3}));
}

TEST_F(UITweenTest, BeginStartsFromTheCurrentValue) {
  GameObject* w = Widget("W", {0, 0}, {10, 10});
  w->GetBehaviour<UISprite>()->alpha = 0.2f;
  TweenAlpha* fade = TweenAlpha::Begin(w, 0.5f, 1.0f);
  EXPECT_EQ(fade->from, 0.2f);
  Frames(15);
  EXPECT_NEAR(w->GetBehaviour<UISprite>()->alpha, 0.6f, 1e-3f);
  // No duration: the end at once, and nothing left running.
  TweenAlpha::Begin(w, 0, 0.0f);
  EXPECT_EQ(w->GetBehaviour<UISprite>()->alpha, 0.0f);
  EXPECT_FALSE(fade->enabled());
  EXPECT_EQ(w->behaviours().size(), 2u);  // the same tween was reused
}

TEST_F(UITweenTest, SpringArrivesExactlyAndSwitchesItselfOff) {
  GameObject* s = scene.CreateObject("Spring", root);
  int arrived = 0;
  SpringPosition* spring = SpringPosition::Begin(s, {200, -40, 0}, 8);
  spring->onFinished.push_back([&] { ++arrived; });
  Time::SetTimeScale(0);  // springs run on real time too
  float lastDistance = 1e9f;
  int frames = 0;
  while (spring->enabled() && frames < 600) {
    Frame();
    const float d = (Vec3{200, -40, 0} - s->localPosition()).Length();
    EXPECT_LT(d, lastDistance);  // always closing in, never overshooting
    lastDistance = d;
    ++frames;
  }
  EXPECT_FALSE(spring->enabled());
  EXPECT_EQ(s->localPosition(), (Vec3{200, -40, 0}));
  EXPECT_EQ(arrived, 1);
  Frames(3);
  EXPECT_EQ(arrived, 1);
}
