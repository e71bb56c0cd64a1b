#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class Beam;
class Enemy;

// What one beam does to the wolves: which it matches, which lose a layer, which die and in
// what order, and whether the shot counts for the streak or as a miss.
class BeamResolver {
 public:
  struct Outcome {
    // The wolves to kill, nearest the sheep first (so a multi-kill ripples outward), each
    // with where it stands in the living list.
    std::vector<std::pair<Enemy*, size_t>> kills;
    // Wolves the beam could have hit and did not match.
    std::vector<Enemy*> passed;
    // Only a beam that met living wolves and no practice wolf moves the streak.
    bool streak = false;
    // It matched a wolf (or one a fairy's fireball just took).
    bool hitSomething = false;
    eng::Color color{0, 0, 0, 1};
  };

  // Shoots the top layer off every matched wolf of the living ones that has one, and lists
  // the rest to kill.
  static Outcome Resolve(Beam& beam, const std::vector<eng::Ref<Enemy>>& living, const std::vector<eng::Ref<Enemy>>& spawned);
  // A beam that met wolves and matched none is a miss the player must see (and hear).
  static void ReportMiss(const Outcome& outcome);
  // The death waits of a multi-kill of n wolves, nearest first: the ripple spreads further
  // the more wolves die, up to five.
  static float DeathWaitFor(int index, int n, float maxDeathWait);
};

}  // namespace game
