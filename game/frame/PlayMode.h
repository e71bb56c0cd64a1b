#pragma once

namespace game {

// The difficulty being played, as the spawning data needs to know it. The game states own
// the truth; callers translate the active state into this before asking the tuning asset.
enum class PlayMode { None, Easy, Challenge, Insanity };

}  // namespace game
