#pragma once
#include <cstdint>

namespace game {

// A hash of what decides a run's outcome in the scene being run: the score, multiplier
// and streak, the sheep's colour, mix and health, each wolf's colour, layers, place and
// health, the items lying and held, the spawner's place in its rounds, the pause and the
// game time. Two runs that agree on it every so often played the same game.
uint64_t RunDigest();

}  // namespace game
