#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/OrthoCamera.h"

namespace eng {

class Camera;
class DrawList;
class TextureStore;

// What a renderer needs to put itself into the frame's draw list.
struct RenderContext {
  RenderContext(DrawList& list, TextureStore& textures, const Camera& camera);
  DrawList& list;
  TextureStore& textures;
  const Camera& camera;
  // The camera's projection, made once for the whole draw rather than once per vertex.
  OrthoCamera view;
  Vec2 ToScreen(Vec3 world) const { return view.WorldToScreen(world).xy(); }
  Vec2 ToScreen(Vec2 world) const { return view.WorldToScreen({world.x, world.y, 0}).xy(); }
};

// Base of everything drawn: sprites, particles, trails, UI widgets. Each frame the scene
// renderer asks every camera for the renderers on the layers it draws, orders them back
// to front, and lets each add its triangles.
class Renderer : public Behaviour {
 public:
  Renderer() : Behaviour(BehaviourKind::Renderer) {}
  // Order within one camera: larger first (farther), then `sortingOrder`, then scene order.
  virtual float SortDepth() const;
  int sortingOrder = 0;
  virtual void Draw(RenderContext& ctx) = 0;
};

}  // namespace eng
