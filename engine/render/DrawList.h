#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextureId.h"

namespace eng {

// Screen pixels, origin at the bottom left, y up. Colour channels 0..1.
struct Vertex {
  Vec2 pos;
  Vec2 uv;
  Color color;
};

// One run of triangles drawn with the same state. Indices are relative to firstVertex so
// a backend can hand each command's slice over without rebasing.
struct DrawCommand {
  TextureId texture;
  BlendMode blend = BlendMode::Normal;
  bool hasClip = false;
  Rect clip;  // screen pixels, bottom-left origin; only meaningful when hasClip
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// The frame's drawing, in submission order (later draws over earlier). The engine fills
// it; a backend only consumes it.
class DrawList {
 public:
  // Corners in order around the quad (either winding); drawn as (0,1,2) and (0,2,3).
  void AddQuad(TextureId texture, const Vec2 pos[4], const Vec2 uv[4], Color tint,
               BlendMode blend = BlendMode::Normal, const Rect* clip = nullptr);
  // An axis-aligned rectangle with the whole texture (or plain colour for TextureId{}).
  void AddRect(TextureId texture, const Rect& rect, Color tint, BlendMode blend = BlendMode::Normal,
               const Rect* clip = nullptr);
  // Indices refer to `vertices` (0-based). Out-of-range indices are dropped with the call.
  void AddTriangles(TextureId texture, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                    size_t indexCount, BlendMode blend = BlendMode::Normal, const Rect* clip = nullptr);
  void Clear();

  const std::vector<Vertex>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }
  const std::vector<DrawCommand>& Commands() const { return commands_; }
  size_t VertexCount() const { return vertices_.size(); }
  size_t IndexCount() const { return indices_.size(); }
  size_t TriangleCount() const { return indices_.size() / 3; }
  size_t CommandCount() const { return commands_.size(); }
  bool Empty() const { return commands_.empty(); }

 private:
  // Returns the command new geometry goes into (merging with the last when the state
  // matches) and the vertex base its indices are relative to.
  DrawCommand& CommandFor(TextureId texture, BlendMode blend, const Rect* clip, uint32_t& base);

  std::vector<Vertex> vertices_;
  std::vector<int> indices_;  // int: what SDL_RenderGeometry takes, no conversion per frame
  std::vector<DrawCommand> commands_;
};

}  // namespace eng
