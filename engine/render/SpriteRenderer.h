#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/AuthoredBlend.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureId.h"

namespace eng {

class TextureStore;

// An image in the world: tinted, flipped, sized in world units around a pivot, placed by
// its object's world transform and drawn through the camera. Sprites of one texture drawn
// one after another share a single draw command.
class SpriteRenderer : public Renderer {
 public:
  enum class DrawMode { Simple, Sliced };

  std::string image;          // texture name in the TextureStore; empty draws plain colour
  Color color{1, 1, 1, 1};    // tint; its alpha multiplies with opacity
  float opacity = 1;
  bool flipX = false, flipY = false;
  bool useCustomSize = false;  // false: the texture's pixel size / pixelsPerUnit
  Vec2 size{1, 1};             // world units, when useCustomSize
  float pixelsPerUnit = 1;
  Vec2 pivot{0.5f, 0.5f};      // 0..1 of the size, (0, 0) the bottom left
  AuthoredBlend blend = AuthoredBlend::Normal;
  DrawMode drawMode = DrawMode::Simple;
  // Sliced mode: insets in texture pixels, (left, bottom) and (right, top); the corners
  // keep their size while the edges and the middle stretch.
  Vec2 borderMin{0, 0}, borderMax{0, 0};
  Material material;

  static void Describe(FieldTable& f);

  void SetImage(const std::string& name);
  void SetSize(Vec2 worldSize) {
    size = worldSize;
    useCustomSize = true;
  }
  // Sets the size from the texture (pixel size / pixelsPerUnit) and stops using a custom size.
  void MakePixelPerfect(const TextureStore& textures);
  // The drawn size in world units before the object's scale. Before the first draw a
  // sprite without a custom size does not know its texture and reports (0, 0).
  Vec2 LocalSize() const;
  // Rectangle in the object's local space (flip mirrors it about the pivot).
  Rect LocalBounds() const;
  // World-space axis-aligned bounds of the four corners (x and y only).
  Rect WorldBounds() const;

  void Draw(RenderContext& ctx) override;

 private:
  TextureId Resolve(const TextureStore& textures);

  TextureId texture_{};
  std::string resolvedName_;
  bool resolved_ = false;
  float texW_ = 0, texH_ = 0;
  // Scratch buffers kept between frames so a steady scene allocates nothing.
  std::vector<Vertex> verts_;
  std::vector<uint32_t> indices_;
};

}  // namespace eng
