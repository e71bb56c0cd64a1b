// The browser build's art: the SVG sources themselves, drawn on the page's canvas by our own
// SVG renderer (art-pre.js), synchronously, when the game first wants a picture. Sizes follow
// the desktop rasteriser's rules, so a picture has the same pixel size in both builds. PNG
// files are still read, with stb_image.
#include "engine/platform/ArtRaster.h"

#include <emscripten.h>
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The picture's natural size as its file states it; false when it is no SVG the page reads.
EM_JS(bool, tufton_art_size, (const char* svg, int length, int* w, int* h), {
  if (typeof tuftonSvg == "undefined") return false;
  var s = tuftonSvg.size(UTF8ToString(svg, length));
  if (!s) return false;
  HEAP32[w >> 2] = Math.ceil(s.width);
  HEAP32[h >> 2] = Math.ceil(s.height);
  return true;
});
// Draws it at w x h (scaled by sx, sy from its natural size) into `out` (w * h * 4 bytes,
// straight alpha); false when the page cannot.
EM_JS(bool, tufton_art_draw, (const char* svg, int length, int w, int h, double sx, double sy, uint8_t* out), {
  try {
    var art = Module.tuftonArtCanvas;
    if (!art) {
      var c = typeof OffscreenCanvas != "undefined" ? new OffscreenCanvas(w, h) : document.createElement("canvas");
      art = Module.tuftonArtCanvas = {c : c, g : c.getContext("2d", {willReadFrequently : true})};
    }
    if (art.c.width < w || art.c.height < h) {
      art.c.width = Math.max(art.c.width, w);
      art.c.height = Math.max(art.c.height, h);
    }
    var g = art.g;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, w, h);
    if (!tuftonSvg.draw(g, UTF8ToString(svg, length), sx, sy)) return false;
    HEAPU8.set(g.getImageData(0, 0, w, h).data, out);
    return true;
  } catch (e) {
    console.warn("ArtRaster: the page cannot draw a picture: " + e);
    return false;
  }
});
EM_JS(bool, tufton_art_known, (), { return typeof tuftonSvg != "undefined"; });
// Draws it at w x h on a canvas of exactly that size and hands the canvas to WebGL as the
// texture's picture, premultiplied as the renderer blends: no pixel passes through the
// program's memory, and no copy is read back. A big canvas is let go of afterwards.
EM_JS(bool, tufton_art_upload, (const char* svg, int length, int w, int h, double sx, double sy, int texture), {
  try {
    var up = Module.tuftonArtUpload;
    if (!up) {
      var c = typeof OffscreenCanvas != "undefined" ? new OffscreenCanvas(w, h) : document.createElement("canvas");
      up = Module.tuftonArtUpload = {c : c, g : c.getContext("2d")};
    }
    up.c.width = w;
    up.c.height = h;
    var g = up.g;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, w, h);
    if (!tuftonSvg.draw(g, UTF8ToString(svg, length), sx, sy)) return false;
    var gl = GLctx;
    gl.bindTexture(gl.TEXTURE_2D, GL.textures[texture]);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, up.c);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    if (w * h > 1 << 20) {
      up.c.width = 1;
      up.c.height = 1;
    }
    return true;
  } catch (e) {
    console.warn("ArtRaster: the page cannot draw a picture into WebGL: " + e);
    return false;
  }
});

namespace eng {

const char* ArtFileExtension() { return ".svg"; }

std::string ArtDrawerName() { return "the page's SVG renderer"; }

namespace {

bool DrawPng(const std::string& data, int w, int h, ArtPixels& out, std::string& why) {
  int pw = 0, ph = 0, channels = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(data.data()),
                                            static_cast<int>(data.size()), &pw, &ph, &channels, 4);
  if (!px) {
    why = std::string("could not be decoded: ") + stbi_failure_reason();
    return false;
  }
  out.width = pw;
  out.height = ph;
  out.scale = 1;
  out.rgba.assign(px, px + static_cast<size_t>(pw) * ph * 4);
  stbi_image_free(px);
  if (w > 0 || h > 0) {
    const int tw = w > 0 ? w : std::max(1, pw * h / std::max(1, ph));
    const int th = h > 0 ? h : std::max(1, ph * w / std::max(1, pw));
    std::vector<uint8_t> sized(static_cast<size_t>(tw) * th * 4);
    stbir_resize_uint8(out.rgba.data(), pw, ph, 0, sized.data(), tw, th, 0, 4);
    out.rgba = std::move(sized);
    out.width = tw;
    out.height = th;
  }
  return true;
}

// As the desktop's rasteriser: a wanted size is fitted inside, keeping the aspect; a scale
// takes the natural size times the scale, rounded, and fits inside that.
struct Fit {
  int w = 0, h = 0;
  float scale = 1;
};
Fit FitArt(int nw, int nh, float pixelsPerUnit, int w, int h) {
  int fw = w, fh = h;
  if (fw <= 0 && fh <= 0 && pixelsPerUnit != 1.0f) {
    fw = std::max(1, static_cast<int>(std::lround(nw * pixelsPerUnit)));
    fh = std::max(1, static_cast<int>(std::lround(nh * pixelsPerUnit)));
  }
  float scale = 1;
  if (fw > 0 && fh > 0)
    scale = std::min(static_cast<float>(fw) / static_cast<float>(nw), static_cast<float>(fh) / static_cast<float>(nh));
  else if (fw > 0)
    scale = static_cast<float>(fw) / static_cast<float>(nw);
  else if (fh > 0)
    scale = static_cast<float>(fh) / static_cast<float>(nh);
  return {static_cast<int>(std::ceil(static_cast<float>(nw) * scale)),
          static_cast<int>(std::ceil(static_cast<float>(nh) * scale)), scale};
}

}  // namespace

bool UploadArt(const std::string& svg, float pixelsPerUnit, int w, int h, unsigned texture) {
  int nw = 0, nh = 0;
  if (!tufton_art_size(svg.data(), static_cast<int>(svg.size()), &nw, &nh) || nw <= 0 || nh <= 0) return false;
  const Fit fit = FitArt(nw, nh, pixelsPerUnit, 0, 0);
  // Another size than the store promised: the pixel path says what is wrong.
  if (fit.w != w || fit.h != h) return false;
  return tufton_art_upload(svg.data(), static_cast<int>(svg.size()), w, h, fit.scale, fit.scale,
                           static_cast<int>(texture));
}

bool DrawArt(const std::string& data, float pixelsPerUnit, int w, int h, ArtPixels& out, std::string& why) {
  if (data.compare(0, 4, "\x89PNG") == 0) return DrawPng(data, w, h, out, why);
  if (data.find("<svg") == std::string::npos) {
    why = "is not an SVG file (no <svg> element)";
    return false;
  }
  int nw = 0, nh = 0;
  if (!tufton_art_size(data.data(), static_cast<int>(data.size()), &nw, &nh)) {
    why = tufton_art_known() ? "could not be rasterised: the page cannot read it as SVG"
                             : "could not be rasterised: the page's art script is missing";
    return false;
  }
  const Fit fit = FitArt(nw, nh, pixelsPerUnit, w, h);
  const int ow = fit.w, oh = fit.h;
  const float scale = fit.scale;
  if (ow <= 0 || oh <= 0 || ow > 16384 || oh > 16384) {
    why = "could not be rasterised: " + std::to_string(ow) + "x" + std::to_string(oh) + " pixels is no picture size";
    return false;
  }
  out.width = ow;
  out.height = oh;
  out.scale = (pixelsPerUnit > 0 && w <= 0 && h <= 0) ? pixelsPerUnit : 1.0f;
  out.rgba.assign(static_cast<size_t>(ow) * oh * 4, 0);
  if (!tufton_art_draw(data.data(), static_cast<int>(data.size()), ow, oh, scale, scale, out.rgba.data())) {
    why = "could not be rasterised by the page";
    return false;
  }
  return true;
}

}  // namespace eng
