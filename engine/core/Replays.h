#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Scene;

// Watching a recorded run from inside the running game. Whoever runs the scene plays the
// replay in the same window and, once it has been played out or the player leaves it,
// brings the player back to the screen Watch was pressed on, as it was. Any part of the
// game may ask: an end-of-run panel, a leaderboard row, a run downloaded from a server.
class Replays {
 public:
  // Asks to watch `replay` (the bytes of a replay file); it starts on the next frame, and
  // `back` runs in this scene once the player is back. False, with `error` set to one line
  // when given, when this scene cannot show replays, one is being watched already, or the
  // bytes are not a run this game can play; the player then stays where they are.
  static bool Watch(std::vector<uint8_t> replay, std::function<void()> back = {}, std::string* error = nullptr);
  // Whether Watch may work in the scene being run (it has a watcher).
  static bool CanWatch();

  // For whoever runs a scene: how it plays a replay. The watcher checks the bytes, says
  // false with a line of error for those it cannot play, and otherwise owns the rest.
  using Watcher = std::function<bool(std::vector<uint8_t> replay, std::function<void()> back, std::string& error)>;
  static void SetWatcher(Scene& scene, Watcher watcher);
};

}  // namespace eng
