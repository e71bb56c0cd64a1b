#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/sdl/KeyMap.h"

// The window's keys as the game reads them: the keypad keeps its own names, apart from
// the digit row and Return.
TEST(SdlKeyMap, KeypadDigitsAndEnterAreKeysOfTheirOwn) {
  struct Case {
    SDL_Keycode sdl;
    int key;
  };
  const Case cases[] = {{SDLK_KP_0, eng::KeyPad0}, {SDLK_KP_1, eng::KeyPad1}, {SDLK_KP_5, eng::KeyPad5},
                        {SDLK_KP_9, eng::KeyPad9}, {SDLK_KP_ENTER, eng::KeyPadEnter}, {SDLK_RETURN, eng::KeyReturn},
                        {SDLK_1, '1'},             {SDLK_9, '9'},             {SDLK_SPACE, eng::KeySpace},
                        {SDLK_a, 'a'},             {SDLK_KP_PLUS, eng::KeyNone}};
  for (const Case& c : cases) EXPECT_EQ(eng::MapSdlKey(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}
