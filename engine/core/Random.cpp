#include "engine/core/Random.h"

#include "engine/core/Scene.h"

namespace eng {

static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void Rng::Seed(uint64_t seed) {
  // splitmix64 spreads the seed over the whole state, so small seeds differ well.
  uint64_t z = seed;
  for (int i = 0; i < 4; i += 2) {
    z += 0x9e3779b97f4a7c15ull;
    uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    x ^= x >> 31;
    s_[i] = static_cast<uint32_t>(x);
    s_[i + 1] = static_cast<uint32_t>(x >> 32);
  }
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Rng::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

float Rng::Value() {
  // 24 bits over [0, 2^24] inclusive so that both 0 and 1 can come up.
  const uint32_t v = NextU32() % ((1u << 24) + 1);
  return static_cast<float>(v) / static_cast<float>(1u << 24);
}

float Rng::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

namespace {
struct SceneRandom : SceneState {
  Rng rng{1};
};
struct SceneEffectsRandom : SceneState {
  Rng rng{0x7f4a7c15u};
};
}  // namespace

Rng& Random::Effects() {
  if (Scene* s = Scene::Current()) return s->State<SceneEffectsRandom>().rng;
  static thread_local Rng outside(0x7f4a7c15u);
  return outside;
}

Rng& Random::Shared() {
  if (Scene* s = Scene::Current()) return s->State<SceneRandom>().rng;
  static thread_local Rng outside(1);  // for code that runs with no scene (a unit test)
  return outside;
}

}  // namespace eng
