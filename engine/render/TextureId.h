#pragma once
#include <cstdint>

namespace eng {

// A handle into a TextureStore. Index 0 is "no texture" (plain white); the generation
// makes a handle to a removed texture detectably stale instead of silently aliasing a
// newer one that reuses its slot.
struct TextureId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool IsNone() const { return index == 0; }
  constexpr bool operator==(const TextureId&) const = default;
};

enum class BlendMode : uint8_t { Normal, Additive };

}  // namespace eng
