// tufton_raster SVG_DIR OUT_DIR SCALE: draws every SVG of a folder as a PNG of the same
// name at SCALE pixels per authored unit, for a platform that cannot rasterise SVG itself.
// Pixels are written as drawn (transparent ones black): the loader treats them as it
// treats a fresh raster.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/ArtRaster.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tufton_raster SVG_DIR OUT_DIR SCALE\n");
    return 2;
  }
  const fs::path in = argv[1], out = argv[2];
  const float scale = std::strtof(argv[3], nullptr);
  if (!(scale > 0)) {
    std::fprintf(stderr, "tufton_raster: the scale must be above 0, not '%s'\n", argv[3]);
    return 2;
  }
  std::error_code ec;
  fs::remove_all(out, ec);  // art taken away must not linger in the package
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "tufton_raster: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(in, ec))
    if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
  if (ec || files.empty()) {
    std::fprintf(stderr, "tufton_raster: no SVG files in %s\n", in.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());
  int failed = 0;
  for (const fs::path& f : files) {
    eng::ArtPixels px;
    std::string why, svg;
    std::ifstream in(f, std::ios::binary);
    if (!in) why = "cannot be read";
    svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!why.empty() || !eng::DrawArt(svg, scale, 0, 0, px, why) || px.width <= 0 || px.height <= 0) {
      std::fprintf(stderr, "tufton_raster: '%s' %s\n", f.c_str(), why.empty() ? "drew nothing" : why.c_str());
      ++failed;
      continue;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), px.width, px.height, 32, px.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    const fs::path png = out / (f.stem().string() + ".png");
    if (!s || IMG_SavePNG(s, png.c_str()) != 0) {
      std::fprintf(stderr, "tufton_raster: cannot write %s: %s\n", png.c_str(), SDL_GetError());
      ++failed;
    }
    if (s) SDL_FreeSurface(s);
  }
  std::printf("tufton_raster: %d of %zu pictures drawn at %.2f pixels per unit into %s\n",
              static_cast<int>(files.size()) - failed, files.size(), scale, out.c_str());
  return failed ? 1 : 0;
}
