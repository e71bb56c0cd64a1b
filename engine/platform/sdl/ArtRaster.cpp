#include "engine/platform/ArtRaster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Decodes an SVG held in memory; nullptr with SDL's error set on failure.
SDL_Surface* Rasterise(const std::string& data, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = (w > 0 || h > 0) ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
  // The SVG loaders leave the stream open; closing it does not free the caller's bytes.
  SDL_RWclose(rw);
  return s;
}

}  // namespace

const char* ArtFileExtension() { return ".svg"; }

std::string ArtDrawerName() {
  const SDL_version* v = IMG_Linked_Version();
  return "SDL_image " + std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}

bool DrawArt(const std::string& data, float pixelsPerUnit, int w, int h, ArtPixels& out, std::string& why) {
  if (data.find("<svg") == std::string::npos) {
    why = "is not an SVG file (no <svg> element)";
    return false;
  }
  SDL_Surface* surf = Rasterise(data, w, h);
  if (surf && pixelsPerUnit != 1.0f) {
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(surf->w) * pixelsPerUnit)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(surf->h) * pixelsPerUnit)));
    SDL_FreeSurface(surf);
    surf = Rasterise(data, sw, sh);
  }
  if (!surf) {
    why = std::string("could not be rasterised: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surf);
  if (!rgba) {
    why = std::string("could not be converted to RGBA: ") + SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.scale = (pixelsPerUnit > 0 && w <= 0 && h <= 0) ? pixelsPerUnit : 1.0f;
  out.rgba.clear();
  if (out.width > 0 && out.height > 0) {
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y)
      std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4],
                  static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace eng
