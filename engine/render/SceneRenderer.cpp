#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace eng {

float Renderer::SortDepth() const { return gameObject()->position().z; }

RenderContext::RenderContext(DrawList& l, TextureStore& t, const Camera& c)
    : list(l), textures(t), camera(c), view(c.Projection()) {}

namespace {

// What the sort compares, copied out of the renderer: comparing must not reach into thousands
// of renderers scattered in memory (wolves standing at one depth all tie on it).
struct Item {
  Renderer* r;
  float depth;
  int sortingOrder;
  size_t order;
};

// What the frame's drawing reuses from frame to frame, kept in the scene.
struct Scratch : SceneState {
  std::vector<Camera*> cameras;
  std::vector<Renderer*> renderers;
  std::vector<Item> items;
};

Scratch& ScratchOf(Scene& scene) {
  auto* s = static_cast<Scratch*>(scene.state(SceneSlot::Drawing));
  if (!s) {
    auto made = std::make_unique<Scratch>();
    s = made.get();
    scene.SetState(SceneSlot::Drawing, std::move(made));
  }
  return *s;
}

}  // namespace

void SceneRenderer::Build(Scene& scene, TextureStore& textures, Vec2 screenSize, DrawList& out) {
  Scene::Scope scope(&scene);
  scene.SetScreenSize(screenSize);
  Scratch& scratch = ScratchOf(scene);
  auto& cameras = scratch.cameras;
  Camera::AllActive(scene, cameras);
  // A copy: a renderer's Draw may enable or disable others.
  auto& renderers = scratch.renderers;
  renderers.clear();
  for (Behaviour* b : scene.Enabled(BehaviourKind::Renderer)) renderers.push_back(static_cast<Renderer*>(b));
  auto& items = scratch.items;
  for (Camera* cam : cameras) {
    items.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
      Renderer* r = renderers[i];
      // Listed means active and enabled; the flag only drops one that an earlier Draw of
      // this frame switched off, without walking up its parents.
      if (!r->enableCalled()) continue;
      assert(r->isActiveAndEnabled());
      if (cam->DrawsLayer(r->gameObject()->layer())) items.push_back({r, r->SortDepth(), r->sortingOrder, i});
    }
    // A total order (scene order breaks every tie): an unstable sort gives the same result.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.depth != b.depth) return a.depth > b.depth;  // smaller z is nearer: drawn last
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      return a.order < b.order;
    });
    RenderContext ctx{out, textures, *cam};
    for (auto& it : items) it.r->Draw(ctx);
  }
}

Color SceneRenderer::ClearColor(const Scene& scene) {
  // The first that clears in drawing order: by depth, then scene order.
  const Camera* first = nullptr;
  for (Behaviour* b : scene.Enabled(BehaviourKind::Camera)) {
    auto* cam = static_cast<const Camera*>(b);
    if (cam->clearBackground && (!first || cam->depth < first->depth)) first = cam;
  }
  if (first) return first->backgroundColor;
  return {0.1f, 0.1f, 0.12f, 1};
}

}  // namespace eng
