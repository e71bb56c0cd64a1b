#pragma once
#include "engine/core/Random.h"

namespace game {

// Numbers for looks alone (a flyby's path, when a puff of smoke rises): drawn from a
// generator of their own, so adding or removing an effect never changes what the game's
// generator deals to the play, and a seeded run plays the same with or without them. One
// per scene, like the game's own.
eng::Rng& EffectsRandom();

}  // namespace game
