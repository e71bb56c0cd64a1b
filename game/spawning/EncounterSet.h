#pragma once

namespace game {

// Which ramp of encounters a run plays; the values are authored, so they are fixed.
enum class EncounterSet { Ramp = 0, Insanity = 1, Easy = 2 };

}  // namespace game
