#pragma once
#include <cstdint>

namespace game {

// A 32-bit signed integer kept as two random-looking halves, so the score never sits in
// memory as itself. The halves wrap around like 32-bit ints.
class ObfuInt {
 public:
  ObfuInt() { Set(0); }
  ObfuInt(int value) { Set(value); }  // NOLINT: converts like the int it stands for

  int Value() const;
  void SetValue(int value) { Set(value); }
  operator int() const { return Value(); }  // NOLINT

  // Both re-scramble the left operand in place and return it.
  ObfuInt& operator+(int delta);
  ObfuInt& operator+(const ObfuInt& other) { return *this + other.Value(); }
  ObfuInt& operator+=(int delta) { return *this + delta; }

 private:
  void Set(int value);
  int32_t nonce = 0;
  int32_t offset = 0;
};

}  // namespace game
