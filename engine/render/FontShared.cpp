// The parts of Font that do not depend on what draws the glyphs: the glyph cache and its
// fallback chain, and the atlas's shelf packing.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FontShared.h"

namespace eng {

namespace font_shared {

// The list is made on first use and handed out by reference, so SetFallbackPaths replaces it for
// the whole process.
std::vector<std::string>& Fallbacks() {
  static std::vector<std::string> paths = {
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
      "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
      "/usr/share/fonts/opentype/unifont/unifont.otf",
  };
  return paths;
}
bool& MissingReported() {
  static bool reported = false;
  return reported;
}

}  // namespace font_shared

using font_shared::kMaxAtlas;
using font_shared::kPad;
using font_shared::Fallbacks;
using font_shared::MissingReported;

const std::vector<std::string>& Font::FallbackPaths() { return Fallbacks(); }

bool Font::Openable(const std::string& path, int pixelSize, const char* whereToGetIt) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::Error("Font:Open: cannot find the font file '" + path + "' (" + whereToGetIt + ")");
    return false;
  }
  if (pixelSize <= 0 || pixelSize > 512) {
    Log::Error("Font:Open: '" + path + "': unusable pixel size " + std::to_string(pixelSize));
    return false;
  }
  return true;
}

void Font::StartAtlas() {
  static std::atomic<uint32_t> fontsMade{0};
  serial_ = ++fontsMade;
}

void Font::EnsureAtlas() {
  if (!atlas_.IsNone()) return;
  const int side = pixelSize_ > 48 ? 1024 : 512;
  // Transparent white, not black, so filtered edges keep the glyph's colour.
  std::vector<uint8_t> white(static_cast<size_t>(side) * side * 4);
  for (size_t i = 0; i < white.size(); i += 4) white[i] = white[i + 1] = white[i + 2] = 255;
  // Numbered: two scenes on one store (a replay watched over the game) each open this face
  // at this size, and by name alone the second would take over, then remove, the first's atlas.
  const std::string name = "font:" + std::filesystem::path(path_).stem().string() + ":" +
                           std::to_string(pixelSize_) + "#" + std::to_string(serial_);
  atlas_ = store_.CreateFromPixels(name, side, side, white.data());
  if (atlas_.IsNone()) return;
  // Printable ASCII first: one upload instead of one per new letter on the first frames.
  for (char32_t c = 32; c < 127; ++c) GetGlyph(c);
  std::vector<char32_t> measured;
  measured.swap(measured_);
  for (char32_t c : measured) GetGlyph(c);
  advances_.clear();
}

int Font::Advance(char32_t cp) {
  const bool ascii = cp >= 32 && cp < 127;
  if (ascii && atlas_.IsNone() && asciiAdvances_[cp - 32] >= 0) return asciiAdvances_[cp - 32];
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second.advance;
  if (atlas_.IsNone()) {
    if (auto it = advances_.find(cp); !ascii && it != advances_.end()) return it->second;
  } else {
    return GetGlyph(cp).advance;  // drawing has begun: keep the atlas in the order glyphs are asked for
  }
  // Resolved as GetGlyph resolves it: the first face that has it, else the replacement mark.
  int advance = 0;
  int topShift = 0;
  if (cp <= 0x10FFFF && Provides(font_, cp)) {
    advance = AdvanceIn(font_, cp);
  } else if (_TTF_Font* face = cp <= 0x10FFFF ? FallbackFor(cp, topShift) : nullptr) {
    advance = AdvanceIn(face, cp);
  } else {
    const char32_t fallback = Provides(font_, 0xFFFD) ? 0xFFFD : U'?';
    advance = cp == fallback ? AdvanceIn(font_, cp) : Advance(fallback);
  }
  if (ascii && advance >= 0) {
    asciiAdvances_[cp - 32] = advance;
  } else {
    advances_.emplace(cp, advance);
    measured_.push_back(cp);  // printable ASCII is drawn first anyway
  }
  return advance;
}

void Font::SetFallbackPaths(std::vector<std::string> paths) {
  Fallbacks() = std::move(paths);
  // Lets the new list have a missing-file warning of its own.
  MissingReported() = false;
}

std::string Font::DefaultPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

const Font::Glyph& Font::GetGlyph(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  if (atlas_.IsNone()) {
    EnsureAtlas();
    if (auto again = glyphs_.find(cp); again != glyphs_.end()) return again->second;
  }
  if (cp <= 0x10FFFF && Provides(font_, cp)) return glyphs_.emplace(cp, Rasterise(font_, cp, 0)).first->second;
  int topShift = 0;
  if (cp <= 0x10FFFF)
    if (_TTF_Font* face = FallbackFor(cp, topShift)) return glyphs_.emplace(cp, Rasterise(face, cp, topShift)).first->second;
  const char32_t fallback = Provides(font_, 0xFFFD) ? 0xFFFD : U'?';
  if (cp == fallback) return glyphs_.emplace(cp, Rasterise(font_, cp, 0)).first->second;
  Glyph g = GetGlyph(fallback);
  return glyphs_.emplace(cp, g).first->second;
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph. With a padding of 1, a
// glyph 10 wide placed at x = 1 puts the next one at x = 12. Returns false, leaving x and y unset,
// when the glyph is too wide or the atlas cannot grow.
bool Font::Reserve(int w, int h, int& x, int& y) {
  PixelSize size = store_.Size(atlas_);
  if (w + 2 * kPad > size.w) return false;
  if (shelfX_ + w + kPad > size.w) {  // next shelf
    shelfY_ += shelfH_ + kPad;
    shelfX_ = kPad;
    shelfH_ = 0;
  }
  while (shelfY_ + h + kPad > size.h) {
    // Only the height doubles, so a 512 high atlas can reach 1024, 2048 and 4096 before this
    // refuses. Glyphs keep their pixel positions, but texture coordinates divided by the old
    // height go stale; the growth count tells layouts so.
    if (size.h * 2 > kMaxAtlas) return false;
    const int oldH = size.h;
    if (!store_.Resize(atlas_, size.w, size.h * 2)) return false;
    ++atlasGrowths_;
    size = store_.Size(atlas_);
    std::vector<uint8_t> white(static_cast<size_t>(size.w) * (size.h - oldH) * 4);
    for (size_t i = 0; i < white.size(); i += 4) white[i] = white[i + 1] = white[i + 2] = 255;
    store_.UpdatePixels(atlas_, 0, oldH, size.w, size.h - oldH, white.data());
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

}  // namespace eng
