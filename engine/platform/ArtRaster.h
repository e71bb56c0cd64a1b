#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Pixels of one piece of art, rows top to bottom, R G B A (straight alpha).
struct ArtPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  float scale = 1;  // pixels per authored unit the art was drawn at
};

// The extension of art files this platform loads from a folder (".svg" on the desktop,
// where SVG is rasterised at start; the browser loads pictures rasterised at build time).
const char* ArtFileExtension();
// What draws the art and how, for the keys of cached pixels.
std::string ArtDrawerName();

// Draws art from its file's bytes at `pixelsPerUnit` times its natural size, or to fit
// w x h when either is above 0 (the other 0 keeps the aspect ratio). Safe on any thread.
// On failure, `why` tells what went wrong, worded to follow the file's name.
bool DrawArt(const std::string& file, float pixelsPerUnit, int w, int h, ArtPixels& out, std::string& why);

}  // namespace eng
