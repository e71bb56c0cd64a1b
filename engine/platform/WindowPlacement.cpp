#include "engine/platform/WindowPlacement.h"

#include <algorithm>

namespace eng {

namespace {
// The strip a person grabs to move the window: its top, less the corners.
constexpr int kGrabHeight = 32, kGrabWidth = 96;

bool GrabbableOn(const WindowRect& w, const WindowRect& d) {
  const int x0 = std::max(w.x, d.x), x1 = std::min(w.x + w.w, d.x + d.w);
  const int y0 = std::max(w.y, d.y), y1 = std::min(w.y + kGrabHeight, d.y + d.h);
  // With x = -700 and w = 800 on a display starting at 0, 100 pixels show and pass the 96 needed;
  // at x = -710 only 90 do.
  return x1 - x0 >= std::min(kGrabWidth, w.w) && y1 - y0 >= std::min(kGrabHeight, w.h);
}
}  // namespace

WindowRect PlaceWindow(const WindowRect& saved, const std::vector<WindowRect>& displays) {
  if (displays.empty()) return saved;
  if (saved.w > 0 && saved.h > 0)
    for (const WindowRect& d : displays)
      if (GrabbableOn(saved, d)) return saved;
  const WindowRect& main = displays.front();
  WindowRect out = saved;
  // The inner max keeps the upper bound from falling below 320, which std::clamp requires.
  out.w = std::clamp(saved.w > 0 ? saved.w : 1280, 320, std::max(320, main.w));
  out.h = std::clamp(saved.h > 0 ? saved.h : 720, 240, std::max(240, main.h));
  out.x = main.x + (main.w - out.w) / 2;
  out.y = main.y + (main.h - out.h) / 2;
  return out;
}

WindowRect RememberedPlace(const WindowRect& area, const WindowBorders& borders) {
  return {area.x - borders.left, area.y - borders.top, area.w, area.h};
}

}  // namespace eng
