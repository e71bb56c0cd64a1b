#pragma once
// What every platform's font shares, whatever draws its glyphs: the atlas spacing and the
// chain of fallback faces.
#include <string>
#include <vector>

namespace eng::font_shared {

constexpr int kPad = 1;  // empty pixels around each glyph so linear filtering never reaches a neighbour
constexpr int kMaxAtlas = 4096;

std::vector<std::string>& Fallbacks();
// Whether the missing fallback faces have been reported (once per process).
bool& MissingReported();

}  // namespace eng::font_shared
