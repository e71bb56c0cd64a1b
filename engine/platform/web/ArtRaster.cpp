// The browser build's art: pictures the desktop rasteriser drew at build time (PNG, at
// TUFTON_WEB_ART_SCALE pixels per unit), decoded with stb_image.
#include "engine/platform/ArtRaster.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <vector>

namespace eng {

const char* ArtFileExtension() { return ".png"; }

std::string ArtDrawerName() { return "stb_image " + std::to_string(STBI_VERSION) + ", build-time raster"; }

bool DrawArt(const std::string& data, float pixelsPerUnit, int w, int h, ArtPixels& out, std::string& why) {
  int pw = 0, ph = 0, channels = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(data.data()),
                                            static_cast<int>(data.size()), &pw, &ph, &channels, 4);
  if (!px) {
    why = std::string("could not be decoded: ") + stbi_failure_reason();
    return false;
  }
  out.width = pw;
  out.height = ph;
  out.scale = TUFTON_WEB_ART_SCALE;
  out.rgba.assign(px, px + static_cast<size_t>(pw) * ph * 4);
  stbi_image_free(px);
  // A fixed size is rare (previews): the picture is resampled to it.
  if (w > 0 || h > 0) {
    const int tw = w > 0 ? w : std::max(1, pw * h / std::max(1, ph));
    const int th = h > 0 ? h : std::max(1, ph * w / std::max(1, pw));
    std::vector<uint8_t> sized(static_cast<size_t>(tw) * th * 4);
    stbir_resize_uint8(out.rgba.data(), pw, ph, 0, sized.data(), tw, th, 0, 4);
    out.rgba = std::move(sized);
    out.width = tw;
    out.height = th;
    out.scale = 1;
  }
  (void)pixelsPerUnit;  // the art's sharpness is chosen at build time
  return true;
}

}  // namespace eng
