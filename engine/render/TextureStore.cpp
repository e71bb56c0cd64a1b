#include "engine/render/TextureStore.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace eng {

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Transparent pixels keep whatever colour the rasteriser left (black); linear filtering
// would blend that into the edges as a dark fringe. Give each one the average colour of
// its visible neighbours instead.
void BleedEdges(Image& img) {
  const int w = img.width, h = img.height;
  std::vector<uint8_t> src = img.rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      if (p[3] != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const uint8_t* q = &src[(static_cast<size_t>(ny) * w + nx) * 4];
          if (q[3] == 0) continue;
          r += q[0];
          g += q[1];
          b += q[2];
          ++n;
        }
      }
      if (n) {
        p[0] = static_cast<uint8_t>(r / n);
        p[1] = static_cast<uint8_t>(g / n);
        p[2] = static_cast<uint8_t>(b / n);
      }
    }
  }
}

// Decodes an SVG held in memory; nullptr with SDL's error set on failure.
SDL_Surface* Rasterise(const std::string& data, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = (w > 0 || h > 0) ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  return s;
}

}  // namespace

TextureStore::TextureStore() { slots_.resize(1); }

TextureStore::Slot* TextureStore::SlotOf(TextureId id) {
  if (id.index == 0 || id.index >= slots_.size()) return nullptr;
  Slot& s = slots_[id.index];
  return (s.used && s.generation == id.generation) ? &s : nullptr;
}

const TextureStore::Slot* TextureStore::SlotOf(TextureId id) const {
  return const_cast<TextureStore*>(this)->SlotOf(id);
}

TextureId TextureStore::Store(const std::string& name, Image&& image) {
  image.name = name;
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    Slot& s = slots_[it->second];
    image.version = s.image.version + 1;
    s.image = std::move(image);
    return {it->second, s.generation};
  }
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.used = true;
  s.image = std::move(image);
  byName_[name] = index;
  return {index, s.generation};
}

TextureId TextureStore::CreateFromPixels(const std::string& name, int w, int h, const uint8_t* rgba) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    Log::Error("TextureStore:CreateFromPixels: '" + name + "' has an unusable size " + std::to_string(w) + "x" +
               std::to_string(h));
    return {};
  }
  Image img;
  img.width = w;
  img.height = h;
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  if (rgba)
    img.rgba.assign(rgba, rgba + bytes);
  else
    img.rgba.assign(bytes, 0);
  return Store(name, std::move(img));
}

TextureId TextureStore::LoadSvg(const std::string& name, const std::string& path, float pixelsPerUnit) {
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    Log::Error("TextureStore:LoadSvg: '" + path + "': pixels per unit must be positive, not " +
               std::to_string(pixelsPerUnit));
    return {};
  }
  return LoadSvgImpl(name, path, pixelsPerUnit, 0, 0);
}

TextureId TextureStore::LoadSvgSized(const std::string& name, const std::string& path, int w, int h) {
  if (w < 0 || h < 0 || (w == 0 && h == 0)) {
    Log::Error("TextureStore:LoadSvgSized: '" + path + "': the size " + std::to_string(w) + "x" + std::to_string(h) +
               " names no pixels");
    return {};
  }
  return LoadSvgImpl(name, path, 1.0f, w, h);
}

TextureId TextureStore::LoadSvgImpl(const std::string& name, const std::string& path, float pixelsPerUnit, int w,
                                    int h) {
  const std::string where = "TextureStore:LoadSvg: '" + path + "' ";
  std::string data;
  if (!ReadFile(path, data)) {
    Log::Error(where + "cannot be read");
    return {};
  }
  if (data.find("<svg") == std::string::npos) {
    Log::Error(where + "is not an SVG file (no <svg> element)");
    return {};
  }
  SDL_Surface* surf = Rasterise(data, w, h);
  if (surf && pixelsPerUnit != 1.0f) {
    const int sw = std::max(1, static_cast<int>(std::lround(surf->w * pixelsPerUnit)));
    const int sh = std::max(1, static_cast<int>(std::lround(surf->h * pixelsPerUnit)));
    SDL_FreeSurface(surf);
    surf = Rasterise(data, sw, sh);
  }
  if (!surf) {
    Log::Error(where + "could not be rasterised: " + SDL_GetError());
    return {};
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surf);
  if (!rgba) {
    Log::Error(where + "could not be converted to RGBA: " + SDL_GetError());
    return {};
  }
  Image img;
  img.width = rgba->w;
  img.height = rgba->h;
  if (pixelsPerUnit > 0 && w <= 0 && h <= 0) img.scale = pixelsPerUnit;
  bool visible = false;
  if (img.width > 0 && img.height > 0) {
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.height; ++y)
      std::memcpy(&img.rgba[static_cast<size_t>(y) * img.width * 4],
                  static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(img.width) * 4);
    SDL_UnlockSurface(rgba);
    for (size_t i = 3; i < img.rgba.size() && !visible; i += 4) visible = img.rgba[i] != 0;
  }
  SDL_FreeSurface(rgba);
  // nanosvg accepts truncated or shape-less files and hands back an empty canvas; an
  // invisible sprite would only be noticed much later, so treat it as a failure here.
  if (img.width <= 0 || img.height <= 0) {
    Log::Error(where + "rasterised to an empty image (no width or height)");
    return {};
  }
  if (!visible) {
    Log::Error(where + "rasterised to a fully transparent " + std::to_string(img.width) + "x" +
               std::to_string(img.height) + " image; the file is broken or draws nothing");
    return {};
  }
  BleedEdges(img);
  return Store(name, std::move(img));
}

int TextureStore::LoadFolder(const std::string& dir, float pixelsPerUnit) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Log::Error("TextureStore:LoadFolder: '" + dir + "' is not a folder");
    return 0;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const auto& f : files)
    if (!LoadSvg(f.stem().string(), f.string(), pixelsPerUnit).IsNone()) ++loaded;
  return loaded;
}

bool TextureStore::UpdatePixels(TextureId id, int x, int y, int w, int h, const uint8_t* rgba) {
  Slot* s = SlotOf(id);
  if (!s || !rgba || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > s->image.width || y + h > s->image.height)
    return false;
  Image& img = s->image;
  for (int row = 0; row < h; ++row)
    std::memcpy(&img.rgba[(static_cast<size_t>(y + row) * img.width + x) * 4], rgba + static_cast<size_t>(row) * w * 4,
                static_cast<size_t>(w) * 4);
  ++img.version;
  return true;
}

bool TextureStore::Resize(TextureId id, int w, int h) {
  Slot* s = SlotOf(id);
  if (!s || w <= 0 || h <= 0) return false;
  Image& img = s->image;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  const int cw = std::min(w, img.width), ch = std::min(h, img.height);
  for (int row = 0; row < ch; ++row)
    std::memcpy(&px[static_cast<size_t>(row) * w * 4], &img.rgba[static_cast<size_t>(row) * img.width * 4],
                static_cast<size_t>(cw) * 4);
  img.rgba = std::move(px);
  img.width = w;
  img.height = h;
  ++img.version;
  return true;
}

void TextureStore::Remove(TextureId id) {
  Slot* s = SlotOf(id);
  if (!s) return;
  byName_.erase(s->image.name);
  s->image = Image{};
  s->used = false;
  ++s->generation;
  free_.push_back(id.index);
}

TextureId TextureStore::Find(const std::string& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return {};
  return {it->second, slots_[it->second].generation};
}

bool TextureStore::IsValid(TextureId id) const { return SlotOf(id) != nullptr; }

const Image* TextureStore::Get(TextureId id) const {
  const Slot* s = SlotOf(id);
  return s ? &s->image : nullptr;
}

PixelSize TextureStore::Size(TextureId id) const {
  const Slot* s = SlotOf(id);
  return s ? PixelSize{s->image.width, s->image.height} : PixelSize{};
}

PixelSize TextureStore::LogicalSize(TextureId id) const {
  const Slot* s = SlotOf(id);
  if (!s) return {};
  const float k = s->image.scale > 0 ? s->image.scale : 1.0f;
  return {static_cast<int>(std::lround(s->image.width / k)), static_cast<int>(std::lround(s->image.height / k))};
}

uint32_t TextureStore::Version(TextureId id) const {
  const Slot* s = SlotOf(id);
  return s ? s->image.version : 0;
}

}  // namespace eng
