#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextureId.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace eng {

class DrawList;
class TextureStore;

// Draws DrawLists with an SDL_Renderer. The draw list is in pixels with y up; this is the
// one place that turns it into SDL's top-left convention. GPU textures are made from the
// TextureStore on first use and refreshed when a texture's version moves.
class RenderDevice {
 public:
  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    int uploads = 0;
    int pieces = 0;  // triangles handed to SDL (after the software path's splitting and culling)
  };

  // An accelerated renderer on the window (falls back to any SDL offers, with a warning).
  static std::unique_ptr<RenderDevice> CreateForWindow(SDL_Window* window, bool vsync = true);
  // A software renderer onto a w x h surface of its own: no window or display needed, and
  // the same input draws the same pixels on every run.
  static std::unique_ptr<RenderDevice> CreateSoftware(int width, int height);
  // Takes ownership of the renderer (and the target surface, if any).
  RenderDevice(SDL_Renderer* renderer, SDL_Surface* target);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  int Width() const;   // output size in pixels
  int Height() const;
  void Clear(Color color);
  void Submit(const DrawList& list, const TextureStore& store);
  void Present();
  // Drops every GPU texture (they are made again on the next use).
  void ReleaseTextures();

  // The current output as RGBA bytes, rows top to bottom.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  bool SaveScreenshot(const std::string& pngPath);

  const Stats& LastStats() const { return stats_; }
  SDL_Renderer* Renderer() const { return renderer_; }

 private:
  struct GpuTexture {
    SDL_Texture* texture = nullptr;
    uint32_t generation = 0;
    uint32_t version = 0;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel's alpha is full
  };
  SDL_Texture* TextureFor(uint32_t index, uint32_t generation, const TextureStore& store);
  // Splits triangles into small ones (into splitVerts_/splitIndices_) for the software path.
  void Subdivide(const SDL_Vertex* verts, const int* indices, int indexCount);

  SDL_Renderer* renderer_;
  SDL_Surface* target_;
  // SDL's own software renderer, on our surface or on a window without GL (the dummy video
  // driver): its triangle filler needs small triangles.
  bool software_ = false;
  std::unordered_map<uint32_t, GpuTexture> textures_;
  std::vector<SDL_Vertex> scratch_;
  std::vector<TextureId> prepare_;  // textures a frame needs drawn first, kept between frames
  std::vector<SDL_Vertex> splitVerts_;
  std::vector<int> splitIndices_;
  Stats stats_;
};

}  // namespace eng
