#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/FontShared.h"

namespace eng {

namespace {
// Opens a face from the file's bytes held in memory: from a file, FreeType seeks and reads
// through SDL for every glyph it loads, which cost a headless run a tenth of its time. The
// bytes of each file stay for the life of the process (faces of every size read them).
TTF_Font* OpenFace(const std::string& path, int pixelSize) {
  static std::mutex lock;
  static std::map<std::string, std::vector<char>> files;
  const std::vector<char>* bytes = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock);
    auto it = files.find(path);
    if (it == files.end()) {
      std::ifstream in(path, std::ios::binary);
      std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) data.clear();
      if (data.empty()) return TTF_OpenFont(path.c_str(), pixelSize);  // let SDL_ttf say what is wrong
      it = files.emplace(path, std::move(data)).first;
    }
    bytes = &it->second;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}
}  // namespace

std::unique_ptr<Font> Font::Open(const std::string& path, int pixelSize, TextureStore& store) {
  if (!Openable(path, pixelSize, "DejaVu comes with the fonts-dejavu-core package")) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("Font:Open: cannot start SDL_ttf: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* f = OpenFace(path, pixelSize);
  if (!f) {
    Log::Error("Font:Open: '" + path + "' cannot be read as a font: " + TTF_GetError());
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(f, path, pixelSize, store));
}

Font::Font(_TTF_Font* font, const std::string& path, int pixelSize, TextureStore& store)
    : font_(font), path_(path), pixelSize_(pixelSize), store_(store) {
  TTF_SetFontKerning(font_, 1);
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
  ascent_ = TTF_FontAscent(font_);
  height_ = TTF_FontHeight(font_);
  lineSkip_ = TTF_FontLineSkip(font_);
  StartAtlas();
}

Font::~Font() {
  for (TTF_Font* f : fallbacks_)
    if (f) TTF_CloseFont(f);
  if (font_) TTF_CloseFont(font_);
  store_.Remove(atlas_);
}

bool Font::Provides(_TTF_Font* face, char32_t cp) { return TTF_GlyphIsProvided32(face, cp); }

int Font::AdvanceIn(_TTF_Font* face, char32_t cp) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  return TTF_GlyphMetrics32(face, cp, &minx, &maxx, &miny, &maxy, &advance) == 0 ? advance : 0;
}

TTF_Font* Font::FallbackFor(char32_t cp, int& topShift) {
  if (!fallbacksOpened_) {
    fallbacksOpened_ = true;
    std::string missing;
    for (const std::string& path : font_shared::Fallbacks()) {
      std::error_code ec;
      TTF_Font* f = std::filesystem::is_regular_file(path, ec) ? TTF_OpenFont(path.c_str(), pixelSize_) : nullptr;
      if (f)
        fallbacks_.push_back(f);
      else
        missing += (missing.empty() ? "" : ", ") + path;
    }
    if (!missing.empty() && !font_shared::MissingReported()) {
      font_shared::MissingReported() = true;
      Log::Warning("Font: fallback fonts not found, some letters will show as a replacement mark: " + missing +
                   " (they come with fonts-freefont-ttf, fonts-droid-fallback, fonts-symbola and fonts-unifont)");
    }
  }
  for (TTF_Font* f : fallbacks_)
    if (TTF_GlyphIsProvided32(f, cp)) {
      // Every face sits on the primary's baseline.
      topShift = ascent_ - TTF_FontAscent(f);
      return f;
    }
  return nullptr;
}

Font::Glyph Font::Rasterise(TTF_Font* face, char32_t cp, int topShift) {
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(face, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
  g.advance = advance;
  SDL_Surface* raw = TTF_RenderGlyph32_Blended(face, cp, SDL_Color{255, 255, 255, 255});
  if (!raw) return g;  // spaces come back empty
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return g;
  SDL_LockSurface(s);
  auto alphaAt = [s](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
  int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alphaAt(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= 0) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = alphaAt(x0 + x, y0 + y);
      }
    int ax = 0, ay = 0;
    if (Reserve(w, h, ax, ay)) {
      store_.UpdatePixels(atlas_, ax, ay, w, h, px.data());
      g.hasBitmap = true;
      g.atlasX = ax;
      g.atlasY = ay;
      g.w = w;
      g.h = h;
      // SDL_ttf shifts a glyph with a negative left bearing right by that bearing.
      g.offsetX = x0 + std::min(0, minx);
      g.offsetTop = y0 + topShift;
    } else {
      Log::Error("Font:GetGlyph: the glyph atlas of '" + path_ + "' at " + std::to_string(pixelSize_) +
                 " px is full; U+" + std::to_string(static_cast<uint32_t>(cp)) + " is not drawn");
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return g;
}

int Font::Kerning(char32_t previous, char32_t cp) {
  const bool ascii = previous >= 32 && previous < 127 && cp >= 32 && cp < 127;
  if (ascii) {
    if (asciiKerning_.empty()) asciiKerning_.assign(95 * 95, kNoKerning);
    int16_t& k = asciiKerning_[(previous - 32) * 95 + (cp - 32)];
    if (k == kNoKerning) k = static_cast<int16_t>(TTF_GetFontKerningSizeGlyphs32(font_, previous, cp));
    return k;
  }
  const uint64_t key = (static_cast<uint64_t>(previous) << 32) | cp;
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  return kerning_[key] = TTF_GetFontKerningSizeGlyphs32(font_, previous, cp);
}

}  // namespace eng
