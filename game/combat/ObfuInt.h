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

  // A sum is a new value; += re-scrambles this one in place.
  ObfuInt operator+(int delta) const { return ObfuInt(Sum(delta)); }
  ObfuInt operator+(const ObfuInt& other) const { return *this + other.Value(); }
  ObfuInt& operator+=(int delta) {
    Set(Sum(delta));
    return *this;
  }

 private:
  void Set(int value);
  int Sum(int delta) const;  // wraps around like a 32-bit int
  int32_t nonce = 0;
  int32_t offset = 0;
};

}  // namespace game
