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

// The frame a window manager draws round a window's own area (all 0 without one).
struct WindowBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// What to keep of a window to bring it back where it was. A window reports where its own
// area is, but a new one is asked for by where its frame goes (the manager puts the frame's
// corner there): kept as the area's place, a window would come back lower and further
// right by its frame on every start. The size kept is the area's, which is what is asked.
WindowRect RememberedPlace(const WindowRect& area, const WindowBorders& borders);

}  // namespace eng
