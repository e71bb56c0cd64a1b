#pragma once
#include "engine/core/Math.h"

namespace eng {

class Scene;
class DrawList;
class TextureStore;

// Builds the frame's draw list: for every active camera in depth order, the renderers
// on the layers it draws, back to front.
class SceneRenderer {
 public:
  static void Build(Scene& scene, TextureStore& textures, Vec2 screenSize, DrawList& out);
  // The colour behind everything: the first camera that clears, else a dark grey.
  static Color ClearColor(const Scene& scene);
};

}  // namespace eng
