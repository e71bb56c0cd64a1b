// Renders the game's SVG icon to PNGs of the usual desktop icon sizes:
//   tufton_icons SVG OUTDIR  ->  OUTDIR/<n>x<n>/org.tufton.Tufton.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ICON.svg OUTDIR\n", argv[0]);
    return 2;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    // Opened anew for each size, since loading reads the stream forward and the next size needs it
    // from the start.
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    if (!rw) {
      std::fprintf(stderr, "cannot read %s: %s\n", argv[1], SDL_GetError());
      return 1;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
    // The loader leaves the stream open, so it is closed here, ahead of the check, for success and
    // failure alike.
    SDL_RWclose(rw);
    if (!s) {
      std::fprintf(stderr, "cannot draw %s at %d: %s\n", argv[1], size, IMG_GetError());
      return 1;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size));
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "org.tufton.Tufton.png").string();
    const int rc = IMG_SavePNG(s, out.c_str());
    // The result is kept in rc so that the surface is freed before either way out.
    SDL_FreeSurface(s);
    if (rc != 0) {
      std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), IMG_GetError());
      return 1;
    }
  }
  return 0;
}
