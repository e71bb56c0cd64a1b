#include <gtest/gtest.h>

#include "engine/platform/Input.h"

using eng::Input;

// What each frame shows after the backend's BeginFrame, for a queued tap and key press.
TEST(Input, QueuedTapAndKeyArriveFrameByFrameAsAPersonWouldMakeThem) {
  Input::Reset();
  Input::QueueTap({10, 20});
  Input::QueueKeyPress(eng::KeyEscape);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::GetKeyDown(eng::KeyEscape));
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_TRUE(Input::GetKeyUp(eng::KeyEscape));
  EXPECT_FALSE(Input::GetKey(eng::KeyEscape));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::QueuedCount(), 0u);
}

TEST(Input, PressAndReleaseInOneFrameStillShowsThePress) {
  Input::Reset();
  Input::BeginFrame();
  Input::PointerDown(3, {1, 1});
  Input::PointerUp(3, {1, 1});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Began);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Ended);
}
