#include "engine/platform/sdl/KeyMap.h"

#include <SDL.h>

#include "engine/platform/Input.h"

namespace eng {

int MapSdlKey(int k) {
  if (k >= 'a' && k <= 'z') return static_cast<int>(k);
  if (k >= '0' && k <= '9') return static_cast<int>(k);
  // The keypad's digits are keys of their own: the game lays them out as a grid.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KeyPad1 + static_cast<int>(k - SDLK_KP_1);
  if (k == SDLK_KP_0) return KeyPad0;
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyEscape;
    case SDLK_RETURN: return KeyReturn;
    case SDLK_KP_ENTER: return KeyPadEnter;
    case SDLK_SPACE: return KeySpace;
    case SDLK_BACKSPACE: return KeyBackspace;
    case SDLK_TAB: return KeyTab;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_UP: return KeyUp;
    case SDLK_DOWN: return KeyDown;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyMenu;
    case SDLK_F1: return KeyF1;
    case SDLK_F2: return KeyF2;
    case SDLK_F3: return KeyF3;
    case SDLK_F4: return KeyF4;
    case SDLK_F5: return KeyF5;
    case SDLK_F10: return KeyF10;
    case SDLK_F11: return KeyF11;
    case SDLK_F12: return KeyF12;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyLeftShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KeyLeftCtrl;
    case SDLK_LALT:
    case SDLK_RALT: return KeyLeftAlt;
    case SDLK_DELETE: return KeyDelete;
    case SDLK_HOME: return KeyHome;
    case SDLK_END: return KeyEnd;
    case SDLK_PAGEUP: return KeyPageUp;
    case SDLK_PAGEDOWN: return KeyPageDown;
    default: return KeyNone;
  }
}

}  // namespace eng
