#include "engine/platform/Gamepads.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"

namespace eng {

namespace {

struct ButtonMap {
  SDL_GameControllerButton sdl;
  int pad;
};

// The triggers are missing here because SDL reports them as axes; Poll fills them in from the axis
// values. The pad number indexes arrays of PadButtonCount entries, so it must stay below that.
const ButtonMap kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadA},
    {SDL_CONTROLLER_BUTTON_B, PadB},
    {SDL_CONTROLLER_BUTTON_X, PadX},
    {SDL_CONTROLLER_BUTTON_Y, PadY},
    {SDL_CONTROLLER_BUTTON_BACK, PadBack},
    {SDL_CONTROLLER_BUTTON_START, PadStart},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadRightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadRight},
};

// Triggers and the stick count from half way, and let go below a third, so a resting
// stick that drifts a little does not flicker.
constexpr int kPressAt = 16384, kReleaseAt = 10923;

// The order must match kNavKeys, since Poll uses one index for both.
enum NavKey { NavUp, NavDown, NavLeft, NavRight, NavReturn, NavEscape, NavMenu, NavCount };
const int kNavKeys[NavCount] = {KeyUp, KeyDown, KeyLeft, KeyRight, KeyReturn, KeyEscape, KeyMenu};

}  // namespace

struct Gamepads::State {
  bool ok = false;
  std::vector<SDL_GameController*> open;
  bool held[PadButtonCount] = {};
  bool stick[4] = {};  // up, down, left, right
  bool nav[NavCount] = {};
};

Gamepads::Gamepads() : s_(std::make_unique<State>()) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("Gamepads: no game controller support: ") + SDL_GetError());
    return;
  }
  s_->ok = true;
}

Gamepads::~Gamepads() {
  for (SDL_GameController* c : s_->open) SDL_GameControllerClose(c);
  if (s_->ok) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::ok() const { return s_->ok; }
int Gamepads::count() const { return static_cast<int>(s_->open.size()); }

void Gamepads::Poll(InputState& input) {
  State& s = *s_;
  if (!s.ok) return;
  SDL_GameControllerUpdate();
  // Gone pads are closed; new ones opened.
  for (auto it = s.open.begin(); it != s.open.end();) {
    if (SDL_GameControllerGetAttached(*it)) {
      ++it;
      continue;
    }
    SDL_GameControllerClose(*it);
    it = s.open.erase(it);
    Log::Info("Gamepads: a game controller was unplugged");
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    bool known = false;
    for (SDL_GameController* c : s.open)
      known = known || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    if (known) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
      s.open.push_back(c);
      const char* name = SDL_GameControllerName(c);
      Log::Info(std::string("Gamepads: ") + (name ? name : "a game controller") + " is ready");
    }
  }
  input.SetPadCount(static_cast<int>(s.open.size()));

  bool now[PadButtonCount] = {};
  int lx = 0, ly = 0;
  int lt = 0, rt = 0;
  for (SDL_GameController* c : s.open) {
    for (const ButtonMap& m : kButtons) now[m.pad] = now[m.pad] || SDL_GameControllerGetButton(c, m.sdl);
    const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (std::abs(x) > std::abs(lx)) lx = x;
    if (std::abs(y) > std::abs(ly)) ly = y;
    lt = std::max(lt, static_cast<int>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    rt = std::max(rt, static_cast<int>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
  }
  auto hysteresis = [](bool was, int v) { return was ? v > kReleaseAt : v > kPressAt; };
  now[PadLeftTrigger] = hysteresis(s.held[PadLeftTrigger], lt);
  now[PadRightTrigger] = hysteresis(s.held[PadRightTrigger], rt);
  for (int b = 0; b < PadButtonCount; ++b) {
    if (now[b] && !s.held[b]) input.PadButtonDown(b);
    if (!now[b] && s.held[b]) input.PadButtonUp(b);
    s.held[b] = now[b];
  }
  // The stick: SDL's y grows downwards.
  s.stick[0] = hysteresis(s.stick[0], -ly);
  s.stick[1] = hysteresis(s.stick[1], ly);
  s.stick[2] = hysteresis(s.stick[2], -lx);
  s.stick[3] = hysteresis(s.stick[3], lx);

  // Play reads the pad itself; the game says so each frame.
  const bool play = input.padHeldByPlay;
  input.padHeldByPlay = false;
  bool want[NavCount] = {};
  if (!play) {
    want[NavUp] = now[PadUp] || s.stick[0];
    want[NavDown] = now[PadDown] || s.stick[1];
    want[NavLeft] = now[PadLeft] || s.stick[2];
    want[NavRight] = now[PadRight] || s.stick[3];
    want[NavReturn] = now[PadA];
    want[NavEscape] = now[PadB];
  }
  want[NavMenu] = now[PadStart];
  for (int k = 0; k < NavCount; ++k) {
    if (want[k] && !s.nav[k]) input.PadKeyDown(kNavKeys[k]);
    if (!want[k] && s.nav[k]) input.PadKeyUp(kNavKeys[k]);
    s.nav[k] = want[k];
  }
}

}  // namespace eng
