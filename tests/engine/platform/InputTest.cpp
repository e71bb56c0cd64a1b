#include <gtest/gtest.h>

#include "engine/platform/Input.h"


// What each frame shows after the backend's BeginFrame, for a queued tap and key press.
TEST(Input, QueuedTapAndKeyArriveFrameByFrameAsAPersonWouldMakeThem) {
  eng::InputState input;  // a frame's input of its own, as each scene has
  input.QueueTap({10, 20});
  input.QueueKeyPress(eng::KeyEscape);
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, eng::TouchPhase::Began);
  EXPECT_TRUE(input.GetMouseButtonDown());
  EXPECT_TRUE(input.GetKeyDown(eng::KeyEscape));
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, eng::TouchPhase::Ended);
  EXPECT_TRUE(input.GetMouseButtonUp());
  EXPECT_TRUE(input.GetKeyUp(eng::KeyEscape));
  EXPECT_FALSE(input.GetKey(eng::KeyEscape));
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(input.QueuedCount(), 0u);
}

TEST(Input, PressAndReleaseInOneFrameStillShowsThePress) {
  eng::InputState input;  // a frame's input of its own, as each scene has
  input.BeginFrame();
  input.PointerDown(3, {1, 1});
  input.PointerUp(3, {1, 1});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, eng::TouchPhase::Began);
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).phase, eng::TouchPhase::Ended);
}
