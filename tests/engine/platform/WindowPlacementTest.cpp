#include <gtest/gtest.h>

#include "engine/platform/WindowPlacement.h"

using eng::PlaceWindow;
using eng::WindowRect;

// A window comes back where it was while a display still shows its title bar; otherwise
// it is centred on the main display, shrunk to fit.
TEST(WindowPlacement, SavedPlaceKeptOnlyWhileADisplayShowsIt) {
  const std::vector<WindowRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::vector<WindowRect> one = {{0, 0, 1920, 1080}};
  struct Case {
    const char* what;
    WindowRect saved;
    std::vector<WindowRect> displays;
    WindowRect expected;
  } cases[] = {
      {"on the main display", {100, 80, 1280, 720}, two, {100, 80, 1280, 720}},
      {"on the second display", {2100, 100, 1000, 700}, two, {2100, 100, 1000, 700}},
      {"second display unplugged", {2100, 100, 1000, 700}, one, {460, 190, 1000, 700}},
      {"title bar above every display", {100, -400, 800, 600}, one, {560, 240, 800, 600}},
      {"only a sliver left on screen", {1880, 100, 800, 600}, one, {560, 240, 800, 600}},
      {"bigger than the display left", {3000, 0, 2560, 1440}, one, {0, 0, 1920, 1080}},
      {"nothing saved", {0, 0, 0, 0}, one, {320, 180, 1280, 720}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceWindow(c.saved, c.displays), c.expected) << c.what;
}

// A window manager puts a new window's frame where the window is asked to go, while the
// window reports where its own area is: what is kept must bring it back to the same place
// start after start, with or without a frame.
TEST(WindowPlacement, AWindowComesBackWhereItWasStartAfterStart) {
  const std::vector<WindowRect> one = {{0, 0, 1920, 1080}};
  struct Case {
    const char* what;
    eng::WindowBorders frame;
  } cases[] = {
      {"no window manager", {}},
      {"a title bar and a thin edge", {19, 1, 1, 1}},
      {"a thick frame", {30, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    WindowRect asked{500, 300, 1280, 720}, first;
    for (int start = 1; start <= 5; ++start) {
      const WindowRect frame = PlaceWindow(asked, one);
      const WindowRect area{frame.x + c.frame.left, frame.y + c.frame.top, frame.w, frame.h};
      if (start == 1) first = area;
      EXPECT_EQ(area, first) << c.what << ", start " << start;
      asked = eng::RememberedPlace(area, c.frame);
    }
  }
}
