#pragma once
#include <memory>

namespace eng {

class InputState;

// Game controllers through SDL's game controller API: each is opened as it is plugged in
// and closed when it goes, and all of them are read together into Input's pad buttons once
// a frame. Unless play holds the pad (InputState::padHeldByPlay), the pad also steers the menus
// with keys: the D-pad and the left stick send the arrows, A sends Return, B sends Escape
// (Back). Start always sends the Menu key, which pauses a run.
class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // False when SDL's game controller system could not start (the game plays on without).
  bool ok() const;
  // After the frame's input began: notices pads plugged in or out and reads them into `input`.
  void Poll(InputState& input);
  int count() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace eng
