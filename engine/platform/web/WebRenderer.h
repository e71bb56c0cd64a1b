#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class DrawList;
class TextureStore;

// Draws SVG art (its file's text, at `pixelsPerUnit`) straight into the GL texture as its
// whole picture, w x h and premultiplied; false when it would be another size or the page
// cannot, and the caller goes by pixels instead.
bool UploadArt(const std::string& svg, float pixelsPerUnit, int w, int h, unsigned texture);

// Draws DrawLists with WebGL on the page's canvas: the whole frame's vertices and indices
// go up in one buffer each, then one draw call per command (the list has already merged
// neighbours of the same texture, blend and clip). Textures are premultiplied on upload,
// so linear filtering never darkens an edge, and both blend modes read premultiplied colour.
class WebRenderer {
 public:
  // On the canvas with this CSS selector ("#canvas"); false when the page gives no WebGL.
  bool Init(const char* canvas);
  ~WebRenderer();

  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Draw(const DrawList& list, const TextureStore& store, Color clear);
  int webglVersion() const { return version_; }

 private:
  struct GpuTexture {
    unsigned id = 0;
    uint32_t generation = 0;
    uint32_t version = 0;
    int w = 0, h = 0;
  };
  unsigned TextureFor(uint32_t index, uint32_t generation, const TextureStore& store);

  intptr_t context_ = 0;
  int version_ = 0;
  int width_ = 0, height_ = 0;
  unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  int screenLoc_ = -1;
  std::unordered_map<uint32_t, GpuTexture> textures_;
  struct GpuVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  std::vector<GpuVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<uint8_t> premultiplied_;
};

}  // namespace eng
