#pragma once
#include <vector>

namespace eng {

// Where a window goes when it comes back: its saved place if enough of its title bar
// would be on one of today's displays, else centred on the main display (the first),
// shrunk to fit it. Pure arithmetic, so it can be tested without a screen.
struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

WindowRect PlaceWindow(const WindowRect& saved, const std::vector<WindowRect>& displays);

}  // namespace eng
