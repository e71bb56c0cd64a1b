#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/render/ObjectAnimation.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

// A sprite with a 4-frame clip at 10 fps: each frame lasts 0.1 s, the clip 0.4 s. The
// scene steps 0.05 s, so a frame changes every second step.
struct SpriteAnimationTest : ::testing::Test {
  Scene scene;
  SpriteRenderer* sprite = nullptr;
  SpriteAnimation* anim = nullptr;
  std::vector<std::string> events;  // "frame:name" or "stopped", with the frame number of the scene

  void SetUp() override {
    scene.MakeCurrent();
    GameObject* g = scene.CreateObject("Wolf");
    sprite = g->AddBehaviour<SpriteRenderer>();
    anim = g->AddBehaviour<SpriteAnimation>();
    std::string error;
    const auto clips = nlohmann::json::parse(R"([
      {"name": "Bite", "frames": ["b0", "b1", "b2", "b3"], "fps": 10, "wrap": "Once",
       "events": [{"frame": 0, "name": "Open"}, {"frame": 2, "name": "Apex"}]},
      {"name": "Walk", "frames": ["w0", "w1", "w2", "w3"], "fps": 10, "wrap": "Loop",
       "events": [{"frame": 3, "name": "Step"}]}
    ])");
    EXPECT_TRUE(SpriteAnimation::ParseClips(clips, anim->clips, error)) << error;
    anim->OnFrameEvent.push_back([this](const std::string& n) { events.push_back(Stamp() + n); });
    anim->OnStopped.push_back([this](SpriteAnimation&) { events.push_back(Stamp() + "stopped"); });
    eng::RunFrame(scene, 0.05);  // wake up
  }
  std::string Stamp() const { return std::to_string(Time::frameCount()) + ":"; }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::RunFrame(scene, 0.05);
  }
};

}  // namespace

TEST_F(SpriteAnimationTest, OnceClipShowsEachFrameForItsTimeAndStopsOnItsLastFrame) {
  ASSERT_TRUE(anim->Play("Bite"));
  const int64_t start = Time::frameCount();
  EXPECT_EQ(sprite->image, "b0");
  std::vector<std::string> shown;
  for (int i = 0; i < 9; ++i) {
    eng::RunFrame(scene, 0.05);
    shown.push_back(sprite->image + (anim->IsPlaying() ? "" : "!"));
  }
  // 0.4 s = 8 steps: the 8th step ends the clip (marked "!"), holding the last image.
  EXPECT_EQ(shown, (std::vector<std::string>{"b0", "b1", "b1", "b2", "b2", "b3", "b3", "b3!", "b3!"}));
  const std::string s = [&](int64_t f) { return std::to_string(f) + ":"; }(start);
  EXPECT_EQ(events, (std::vector<std::string>{s + "Open", std::to_string(start + 4) + ":Apex",
                                              std::to_string(start + 8) + ":stopped"}));
  EXPECT_EQ(anim->CurrentClip(), nullptr);
  EXPECT_EQ(anim->CurrentFrame(), -1);
}

TEST_F(SpriteAnimationTest, LoopClipWrapsAndRaisesItsEventOncePerLoop) {
  anim->Play("Walk");
  Steps(16);  // two whole loops
  EXPECT_TRUE(anim->IsPlaying("Walk"));
  EXPECT_EQ(anim->CurrentFrame(), 0);
  // Normalized time is the position within the current loop, so 0.8 s of play gives 0 and not 2.
  EXPECT_NEAR(anim->NormalizedTime(), 0, 1e-4);
  ASSERT_EQ(events.size(), 2u);
  // The stamp before the colon is cut off, because the name is what matters here.
  EXPECT_EQ(events[0].substr(events[0].find(':')), ":Step");
  Steps(3);  // 0.15 s into the third loop
  EXPECT_EQ(anim->CurrentFrame(), 1);
  // 0.15 s of a 0.4 s clip is 0.375.
  EXPECT_NEAR(anim->NormalizedTime(), 0.375f, 1e-3);
}

TEST_F(SpriteAnimationTest, StartTimeTimeScalePauseAndRealTime) {
  // The start time is in seconds: 0.25 s falls in frame 2, which spans 0.2 to 0.3 s. Read as a
  // fraction of the clip it would mean 0.1 s and show w1.
  anim->Play("Walk", 0.25f);  // frame 2 at once
  EXPECT_EQ(sprite->image, "w2");
  anim->timeScale = 2;
  // The step counts double: 0.25 + 2 * 0.05 = 0.35 s, inside frame 3.
  Steps(1);
  EXPECT_EQ(anim->CurrentFrame(), 3);
  anim->Pause();
  Steps(4);
  EXPECT_EQ(anim->CurrentFrame(), 3);
  anim->Resume();
  anim->timeScale = 1;
  Time::SetTimeScale(0);  // the game is paused; a real-time animation goes on
  Steps(2);
  EXPECT_EQ(anim->CurrentFrame(), 3);
  anim->useRealTime = true;
  // Real time ignores the zero game scale: 0.35 s plus two steps is 0.45 s, which wraps to 0.05 s.
  Steps(2);
  EXPECT_EQ(anim->CurrentFrame(), 0);  // wrapped
  // The scale is set through a static call and not on this scene, so it is put back before other
  // tests run.
  Time::SetTimeScale(1);
}

TEST_F(SpriteAnimationTest, LoopSwitchedToOnceEndsAtTheEndOfTheCurrentLoop) {
  anim->Play("Walk");
  Steps(3);
  // The switch comes at 0.15 s and acts on the running play. Step 7 is at 0.35 s and still plays;
  // step 8 reaches 0.4 s and ends where the loop would have wrapped.
  anim->SetCurrentWrapMode(WrapMode::Once);
  Steps(4);
  EXPECT_TRUE(anim->IsPlaying());
  Steps(1);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(sprite->image, "w3");
  // The authored wrap is untouched: the next play loops again.
  anim->Play("Walk");
  EXPECT_EQ(anim->CurrentWrapMode(), WrapMode::Loop);
}

TEST_F(SpriteAnimationTest, CallbackThatPlaysAnotherClipStopsTheOldClipsEvents) {
  // Goes ahead of the fixture's recorder in the list, and starts the new clip from inside the old
  // clip's event.
  anim->OnFrameEvent.insert(anim->OnFrameEvent.begin(), [this](const std::string& n) {
    if (n == "Apex") anim->Play("Walk");
  });
  anim->Play("Bite");
  // Apex comes at step 4, so the other 8 steps carry Walk through one whole loop. Bite was
  // replaced before its end, and being replaced does not count as stopping.
  Steps(12);
  EXPECT_TRUE(anim->IsPlaying("Walk"));
  for (auto& e : events) EXPECT_EQ(e.find("stopped"), std::string::npos) << e;
}

TEST_F(SpriteAnimationTest, UnknownClipIsRefusedAndLeavesThePlayingOne) {
  anim->Play("Walk");
  EXPECT_FALSE(anim->Play("Fly"));
  EXPECT_TRUE(anim->IsPlaying("Walk"));
}

// Places are written as clip index, then field. Event frame 1 is refused because a one-frame clip
// has just index 0. 4294967296 is 2^32, which would become 0 if cut to 32 bits and so pass as a
// valid frame.
TEST(SpriteClipParse, RejectsBadClipsNamingThePlace) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"([{"name": "A", "frames": []}])", "0/frames"},
      {R"([{"name": "A", "frames": ["x"], "fps": 0}])", "0/fps"},
      {R"([{"name": "A", "frames": ["x"], "wrap": "PingPong"}])", "0/wrap"},
      {R"([{"name": "A", "frames": ["x"], "events": [{"frame": 1, "name": "E"}]}])", "0/events/0/frame"},
      {R"([{"name": "A", "frames": ["x"]}, {"name": "A", "frames": ["y"]}])", "1/name"},
      {R"([{"frames": ["x"]}])", "the clip has no name"},
      {R"([{"name": "A", "frames": ["x"], "speed": 2}])", "0/speed"},
      // A rate past a float's reach would become infinity, then a frame index of INT_MIN.
      {R"([{"name": "A", "frames": ["x"], "fps": 1e39}])", "/0/fps: 1e+39 is out of range (expected from 0.0166666666666667 to 1000)"},
      {R"([{"name": "A", "frames": ["x"], "events": [{"frame": 4294967296, "name": "E"}]}])", "0/events/0/frame: 4294967296 is out of range"},
  };
  for (const Case& c : cases) {
    // Starts with one clip, so a failed parse that emptied the list or appended to it would show
    // in the size.
    std::vector<SpriteClip> clips{{"Keep", {"k"}, 12, WrapMode::Loop, {}}};
    std::string error;
    EXPECT_FALSE(SpriteAnimation::ParseClips(nlohmann::json::parse(c.json), clips, error)) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << " -> " << error;
    EXPECT_EQ(clips.size(), 1u);  // nothing half-loaded
  }
}

TEST(ObjectAnimationTest, LeapMovesTheChildFromItsRestPoseAndReportsItsEnd) {
  Scene scene;
  scene.MakeCurrent();
  GameObject* wolf = scene.CreateObject("Wolf");
  GameObject* body = scene.CreateObject("Sprite", wolf);
  body->SetLocalPosition({0, 10, 0});
  auto* anim = wolf->AddBehaviour<ObjectAnimation>();
  std::string error;
  ASSERT_TRUE(ObjectAnimation::ParseClips(nlohmann::json::parse(R"([
    {"name": "Leap", "target": "Sprite", "interpolation": "Linear",
     "keys": [{"time": 0, "position": [100, 0], "rotation": 0},
              {"time": 0.5, "position": [50, 40], "rotation": 30},
              {"time": 1, "position": [0, 0], "rotation": 0}]}])"), anim->clips, error)) << error;
  int stopped = 0;
  anim->OnStopped.push_back([&](ObjectAnimation&) { ++stopped; });
  eng::RunFrame(scene, 0.1);
  ASSERT_TRUE(anim->Play("Leap"));
  EXPECT_EQ(body->localPosition(), Vec3(100, 10, 0));
  eng::RunFrame(scene, 0.1);
  eng::RunFrame(scene, 0.1);
  EXPECT_NEAR(body->localPosition().x, 80, 1e-3);
  EXPECT_NEAR(body->localPosition().y, 26, 1e-3);  // rest y 10 + 16
  EXPECT_NEAR(body->localRotation(), 12, 1e-3);
  EXPECT_NEAR(anim->NormalizedTime(), 0.2f, 1e-5);
  for (int i = 0; i < 7; ++i) eng::RunFrame(scene, 0.1);
  EXPECT_TRUE(anim->IsPlaying());
  eng::RunFrame(scene, 0.1);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(body->localPosition(), Vec3(0, 10, 0));
}

// The limits are tighter than the number type: 1e30 fits in a float and is still refused as a
// rotation.
TEST(ObjectClipParse, NumbersBeyondReasonAreRefusedNamingThePlace) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"name": "A", "keys": [{"time": 1e39}]}])", "/0/keys/0/time: 1e+39 is out of range"},
      {R"([{"name": "A", "keys": [{"time": 0, "position": [0, -1e308]}]}])", "/0/keys/0/position: -1e+308 is out of range"},
      {R"([{"name": "A", "keys": [{"time": 0, "rotation": 1e30}]}])", "/0/keys/0/rotation: 1e+30 is out of range"},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<ObjectClip> clips;
    std::string error;
    EXPECT_FALSE(ObjectAnimation::ParseClips(nlohmann::json::parse(text), clips, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
  }
}

// A channel must be on every key of a clip or on none. The error names the key list and the
// channel, here scale, which the second key lacks.
TEST(ObjectClipParse, ChannelOnSomeKeysOnlyIsRefused) {
  std::vector<ObjectClip> clips;
  std::string error;
  EXPECT_FALSE(ObjectAnimation::ParseClips(
      nlohmann::json::parse(R"([{"name": "A", "keys": [{"time": 0, "scale": [1, 1]}, {"time": 1}]}])"), clips, error));
  EXPECT_NE(error.find("0/keys"), std::string::npos) << error;
  EXPECT_NE(error.find("scale"), std::string::npos) << error;
}
