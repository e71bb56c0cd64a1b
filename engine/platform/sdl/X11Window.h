#pragma once
// What SDL cannot tell about a window on an X11 desktop.
namespace eng {

// Whether a window manager runs on the desktop SDL's windows go to (one that announces
// itself, as window managers do). Without one nobody answers a request for full screen and
// the window keeps its size. True wherever it cannot be told (not X11), so the usual way
// is kept. Asks the X server on a connection of its own, so it needs no window yet.
bool HasWindowManager();

}  // namespace eng
