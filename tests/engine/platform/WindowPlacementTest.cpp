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
