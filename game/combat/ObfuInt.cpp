#include "game/combat/ObfuInt.h"

#include <chrono>

#include "engine/core/Random.h"

namespace game {

namespace {

// A generator of its own: scrambling must not take draws from the game's shared one, or the
// score would change what the wolves do.
eng::Rng& NonceSource() {
  static eng::Rng rng(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return rng;
}

int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

void ObfuInt::Set(int value) {
  nonce = NonceSource().Range(-4000000, 4000001);
  offset = Wrap(static_cast<uint32_t>(value) - static_cast<uint32_t>(nonce));
}

int ObfuInt::Value() const { return Wrap(static_cast<uint32_t>(nonce) + static_cast<uint32_t>(offset)); }

int ObfuInt::Sum(int delta) const { return Wrap(static_cast<uint32_t>(Value()) + static_cast<uint32_t>(delta)); }

}  // namespace game
