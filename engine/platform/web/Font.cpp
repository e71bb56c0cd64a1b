// The browser build's fonts: the same Font, drawn by stb_truetype instead of SDL_ttf.
#include "engine/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/render/FontShared.h"

// The page ships its fonts cut down to the letters of the game's own texts (and Latin-1);
// a letter beyond them (a typed or downloaded name) makes it fetch the whole font, once,
// into `path`. Synchronous: the letter is wanted now, and this happens once in a visit.
EM_JS(bool, tufton_web_whole_font, (const char* path), {
  var name = (typeof tuftonFiles != "undefined" && tuftonFiles.fallbackFont) || "";
  if (!name) return false;
  var to = UTF8ToString(path);
  try {
    FS.stat(to);
    return true;
  } catch (e) {}
  try {
    var xhr = new XMLHttpRequest();
    xhr.open("GET", name, false);
    xhr.overrideMimeType("text/plain; charset=x-user-defined");  // the bytes as they are
    xhr.send(null);
    if (xhr.status != 200) throw new Error("the server answered " + xhr.status);
    var text = xhr.responseText, bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    FS.mkdirTree(to.substring(0, to.lastIndexOf("/")));
    FS.writeFile(to, bytes);
    console.log("Font: fetched the whole font for a letter beyond the game's own (" + bytes.length + " bytes)");
    return true;
  } catch (e) {
    console.warn("Font: cannot fetch the whole font (" + e.message + "); such letters show as a replacement mark");
    return false;
  }
});

// One face at one size (named as SDL_ttf's, which Font.h holds by pointer).
struct _TTF_Font {
  // info keeps a pointer into these bytes, so they must stay in place, unchanged, for as long as
  // the face is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  // Multiplies font units to give pixels at the chosen size.
  float scale = 1;
  int ascent = 0;  // pixels above the baseline, rounded up
};

namespace eng {

namespace {

// nullptr when the file is missing or is no font stb_truetype can read.
_TTF_Font* OpenFace(const std::string& path, int pixelSize) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto* f = new _TTF_Font;
  f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file is turned away before stb_truetype tries to read a header from it.
  const int offset = f->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) {
    delete f;
    return nullptr;
  }
  // A pixel size is the em's height, as SDL_ttf's point size at 72 dots per inch is.
  f->scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(pixelSize));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
  f->ascent = static_cast<int>(std::ceil(ascent * f->scale));
  return f;
}

}  // namespace

std::unique_ptr<Font> Font::Open(const std::string& path, int pixelSize, TextureStore& store) {
  if (!Openable(path, pixelSize, "the page packs DejaVu with the game")) return nullptr;
  _TTF_Font* f = OpenFace(path, pixelSize);
  if (!f) {
    Log::Error("Font:Open: '" + path + "' cannot be read as a font");
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(f, path, pixelSize, store));
}

Font::Font(_TTF_Font* font, const std::string& path, int pixelSize, TextureStore& store)
    : font_(font), path_(path), pixelSize_(pixelSize), store_(store) {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font_->info, &ascent, &descent, &gap);
  ascent_ = font_->ascent;
  // Descent is negative in stb_truetype, so subtracting it adds. Ascent 1900 and descent -500 at a
  // scale of 1/64 give 37.5, rounded up to 38.
  height_ = static_cast<int>(std::ceil((ascent - descent) * font_->scale));
  lineSkip_ = static_cast<int>(std::ceil((ascent - descent + gap) * font_->scale));
  StartAtlas();
}

// The atlas is removed from the store here, so the store must outlive the font.
Font::~Font() {
  for (_TTF_Font* f : fallbacks_) delete f;
  delete font_;
  store_.Remove(atlas_);
}

// Glyph index 0 is the font's mark for a missing character.
bool Font::Provides(_TTF_Font* face, char32_t cp) {
  return face && stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp)) != 0;
}

_TTF_Font* Font::FallbackFor(char32_t cp, int& topShift) {
  if (!fallbacksOpened_) {
    fallbacksOpened_ = true;
    // The page's own: the whole of the face this one was cut from (the regular weight).
    const std::string whole = "/fonts/whole/DejaVuSans.ttf";
    if (tufton_web_whole_font(whole.c_str()))
      if (_TTF_Font* f = OpenFace(whole, pixelSize_)) fallbacks_.push_back(f);
    std::string missing;
    for (const std::string& path : font_shared::Fallbacks()) {
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) continue;  // the desktop's fonts are not in a page
      if (_TTF_Font* f = OpenFace(path, pixelSize_))
        fallbacks_.push_back(f);
      else
        missing += (missing.empty() ? "" : ", ") + path;
    }
    if (!missing.empty() && !font_shared::MissingReported()) {
      font_shared::MissingReported() = true;
      Log::Warning("Font: fallback fonts cannot be read, some letters will show as a replacement mark: " + missing);
    }
  }
  for (_TTF_Font* f : fallbacks_)
    if (Provides(f, cp)) {
      // Every face sits on the primary's baseline.
      topShift = ascent_ - f->ascent;
      return f;
    }
  return nullptr;
}

int Font::AdvanceIn(_TTF_Font* face, char32_t cp) {
  const int glyph = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, glyph, &advance, &bearing);
  return static_cast<int>(std::lround(advance * face->scale));
}

// Draws one glyph, trims it to its inked pixels and copies it into the atlas. The advance is set
// first, so a glyph that is blank or finds no room still moves the text along.
Font::Glyph Font::Rasterise(_TTF_Font* face, char32_t cp, int topShift) {
  Glyph g;
  const int glyph = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, glyph, &advance, &bearing);
  g.advance = static_cast<int>(std::lround(advance * face->scale));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face->info, glyph, face->scale, face->scale, &x0, &y0, &x1, &y1);
  const int bw = x1 - x0, bh = y1 - y0;
  if (bw <= 0 || bh <= 0) return g;  // spaces have no drawing
  std::vector<unsigned char> alpha(static_cast<size_t>(bw) * bh);
  stbtt_MakeGlyphBitmap(&face->info, alpha.data(), bw, bh, bw, face->scale, face->scale, glyph);
  // Only the inked box goes into the atlas.
  int ix0 = bw, ix1 = -1, iy0 = bh, iy1 = -1;
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x)
      if (alpha[static_cast<size_t>(y) * bw + x]) {
        ix0 = std::min(ix0, x);
        ix1 = std::max(ix1, x);
        iy0 = std::min(iy0, y);
        iy1 = std::max(iy1, y);
      }
  // The bounds start inside out, so ix1 is still -1 when no pixel had ink.
  if (ix1 < 0) return g;
  const int w = ix1 - ix0 + 1, h = iy1 - iy0 + 1;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // White with the coverage as alpha, so the colour the text is drawn with can tint it.
      p[0] = p[1] = p[2] = 255;
      p[3] = alpha[static_cast<size_t>(iy0 + y) * bw + ix0 + x];
    }
  int ax = 0, ay = 0;
  if (Reserve(w, h, ax, ay)) {
    store_.UpdatePixels(atlas_, ax, ay, w, h, px.data());
    g.hasBitmap = true;
    g.atlasX = ax;
    g.atlasY = ay;
    g.w = w;
    g.h = h;
    // Both offsets add what trimming cut off. For the top, ascent 20, y0 = -14, one blank row and
    // no shift give 7 pixels below the line's top.
    g.offsetX = x0 + ix0;
    // The box's top is y0 below the baseline (negative above it); the line's top is the
    // face's ascent above the baseline.
    g.offsetTop = face->ascent + y0 + iy0 + topShift;
  } else {
    Log::Error("Font:GetGlyph: the glyph atlas of '" + path_ + "' at " + std::to_string(pixelSize_) +
               " px is full; U+" + std::to_string(static_cast<uint32_t>(cp)) + " is not drawn");
  }
  return g;
}

int Font::Kerning(char32_t previous, char32_t cp) {
  const bool ascii = previous >= 32 && previous < 127 && cp >= 32 && cp < 127;
  if (ascii) {
    if (asciiKerning_.empty()) asciiKerning_.assign(95 * 95, kNoKerning);
    int16_t& k = asciiKerning_[(previous - 32) * 95 + (cp - 32)];
    if (k == kNoKerning) {
      const int units = stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(previous), static_cast<int>(cp));
      k = static_cast<int16_t>(std::lround(units * font_->scale));
    }
    return k;
  }
  const uint64_t key = (static_cast<uint64_t>(previous) << 32) | cp;
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  const int units = stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(previous), static_cast<int>(cp));
  return kerning_[key] = static_cast<int>(std::lround(units * font_->scale));
}

}  // namespace eng
