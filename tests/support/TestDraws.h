#pragma once
#include <cstdint>

// A small seeded generator for the randomized change drivers: the same seed gives the same
// steps on every platform, which a failing seed needs to be replayed.
class TestDraws {
 public:
  explicit TestDraws(uint32_t seed) : state_(seed) {}
  // A draw from 0 to n - 1.
  uint32_t operator()(uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

 private:
  uint32_t state_;
};
