#include "engine/platform/sdl/X11Window.h"

#include <SDL.h>

#include <cstring>

#if defined(TUFTON_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace eng {

#if defined(TUFTON_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {
// The window named by `owner`'s _NET_SUPPORTING_WM_CHECK, or 0.
::Window CheckWindow(Display* display, ::Window owner, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window found = 0;
  if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    found = *reinterpret_cast<::Window*>(data);
  if (data) XFree(data);
  return found;
}
}  // namespace

bool HasWindowManager() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return true;
  bool found = false;
  if (const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True); check != None) {
    // The manager's own window names itself again; a stale property left by one that quit does not.
    const ::Window wm = CheckWindow(display, DefaultRootWindow(display), check);
    found = wm != 0 && CheckWindow(display, wm, check) == wm;
  }
  XCloseDisplay(display);
  return found;
}
#else
bool HasWindowManager() { return true; }
#endif

}  // namespace eng
