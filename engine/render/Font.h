#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/TextureStore.h"

struct _TTF_Font;

namespace eng {

// One typeface at one pixel size, with its glyphs packed into a white atlas in a
// TextureStore: text is drawn as tinted quads, so colour costs nothing per glyph.
// The store must outlive the font.
class Font {
 public:
  struct Glyph {
    bool hasBitmap = false;  // false for spaces and glyphs the font lacks a drawing for
    int atlasX = 0, atlasY = 0, w = 0, h = 0;  // atlas pixels, from its top left
    int offsetX = 0;    // pen position to the bitmap's left edge
    int offsetTop = 0;  // line top down to the bitmap's top edge
    int advance = 0;
  };

  // DejaVu Sans from fonts-dejavu-core.
  static std::string DefaultPath(bool bold = false);
  // Faces asked in turn for a glyph the font lacks, so a name typed in any script shows:
  // wide coverage first (fonts-freefont-ttf), then CJK (fonts-droid-fallback), symbols and
  // emoji (fonts-symbola), and the whole basic plane (fonts-unifont). Missing files are
  // skipped, with one warning per process.
  static const std::vector<std::string>& FallbackPaths();
  static void SetFallbackPaths(std::vector<std::string> paths);
  // Logs an error naming the file and returns nullptr if it is missing or unreadable.
  static std::unique_ptr<Font> Open(const std::string& path, int pixelSize, TextureStore& store);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Rasterises the glyph into the atlas on first use, from the first face of the chain
  // that has it. A code point no face has is drawn as U+FFFD (or '?').
  const Glyph& GetGlyph(char32_t codePoint);
  // The pen advance alone, as GetGlyph would give it, without drawing anything: measuring
  // text (all a run without a screen does) never rasterises.
  int Advance(char32_t codePoint);
  int Kerning(char32_t previous, char32_t codePoint);

  int PixelSizeValue() const { return pixelSize_; }
  int Ascent() const { return ascent_; }
  int Height() const { return height_; }       // one line's ink box: ascent + descent
  int LineHeight() const { return lineSkip_; }  // baseline to baseline
  // The atlas is made when a glyph is first drawn.
  TextureId Atlas() {
    EnsureAtlas();
    return atlas_;
  }
  PixelSize AtlasSize() {
    EnsureAtlas();
    return store_.Size(atlas_);
  }
  // Whether any glyph has been rasterised (the atlas exists).
  bool HasAtlas() const { return !atlas_.IsNone(); }
  // Changes whenever glyphs laid out earlier may sit elsewhere in the atlas (it grew) and
  // differs between fonts, even one made where a freed one was: a layout built with one
  // stamp is good while the stamp stays.
  uint64_t LayoutStamp() const { return (static_cast<uint64_t>(serial_) << 32) | atlasGrowths_; }
  const std::string& Path() const { return path_; }

 private:
  Font(_TTF_Font* font, const std::string& path, int pixelSize, TextureStore& store);
  Glyph Rasterise(_TTF_Font* face, char32_t codePoint, int topShift);
  // The pen advance the face gives the code point (each platform answers for its faces).
  static int AdvanceIn(_TTF_Font* face, char32_t codePoint);
  // The fallback face that draws the code point, opened on first need; nullptr if none.
  _TTF_Font* FallbackFor(char32_t codePoint, int& topShift);
  bool Reserve(int w, int h, int& x, int& y);
  // Numbers the font; the last step of every platform's constructor.
  void StartAtlas();
  // Makes the atlas on first need and draws printable ASCII into it, then every glyph
  // measured so far in the order it was first asked for: the glyphs sit where they would
  // had they been drawn as they were measured.
  void EnsureAtlas();
  // The checks every platform makes before opening a face: the file is there (else logged
  // with where to get it) and the size is usable.
  static bool Openable(const std::string& path, int pixelSize, const char* whereToGetIt);
  // Whether the face has a drawing for the code point (each platform answers for its faces).
  static bool Provides(_TTF_Font* face, char32_t codePoint);

  _TTF_Font* font_;
  bool fallbacksOpened_ = false;
  std::vector<_TTF_Font*> fallbacks_;
  std::string path_;
  int pixelSize_;
  int ascent_ = 0, height_ = 0, lineSkip_ = 0;
  TextureStore& store_;
  TextureId atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  uint32_t serial_ = 0;
  uint32_t atlasGrowths_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<char32_t, int> advances_;  // measured, not yet drawn
  // Printable ASCII measured, not yet drawn (-1: not yet asked), and the kerning of its
  // pairs (kNoKerning: not yet asked): text of these letters, asked every frame, looks up
  // two arrays instead of growing maps.
  std::array<int, 95> asciiAdvances_ = [] {
    std::array<int, 95> a{};
    a.fill(-1);
    return a;
  }();
  static constexpr int16_t kNoKerning = INT16_MIN;
  std::vector<int16_t> asciiKerning_;
  std::vector<char32_t> measured_;              // the same, in the order first asked
  std::unordered_map<uint64_t, int> kerning_;
};

}  // namespace eng
