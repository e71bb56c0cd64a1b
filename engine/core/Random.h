#pragma once
#include <cstdint>

namespace eng {

// A seedable uniform generator (xoshiro128**): the same seed gives the same numbers on
// every platform, which replays, bots and tests rely on.
class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  int Range(int minInclusive, int maxExclusive);       // min <= n < max; returns min when max <= min
  float Range(float minInclusive, float maxInclusive);  // both ends included
  float Value();                                        // [0, 1], both ends included
 private:
  uint32_t s_[4];
};

// The game's one shared generator: the one of the scene being run.
class Random {
 public:
  static void Seed(uint64_t seed) { Shared().Seed(seed); }
  static int Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return Shared().Range(minInclusive, maxInclusive); }
  static float Value() { return Shared().Value(); }
  static Rng& Shared();
  // Numbers for looks and sounds alone (a flyby, a pitch, a shake, a particle): a stream of
  // their own, so what they draw never changes what the rules are dealt.
  static Rng& Effects();
};

}  // namespace eng
