#include "engine/render/SceneRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace eng {

float Renderer::SortDepth() const { return gameObject()->position().z; }

void SceneRenderer::Build(Scene& scene, TextureStore& textures, Vec2 screenSize, DrawList& out) {
  Scene::Scope scope(&scene);
  scene.SetScreenSize(screenSize);
  const auto cameras = Camera::AllActive(scene);
  const auto renderers = scene.FindBehaviours<Renderer>();
  struct Item {
    Renderer* r;
    float depth;
    size_t order;
  };
  std::vector<Item> items;
  for (Camera* cam : cameras) {
    items.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
      Renderer* r = renderers[i];
      if (r->isActiveAndEnabled() && cam->DrawsLayer(r->gameObject()->layer())) items.push_back({r, r->SortDepth(), i});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.depth != b.depth) return a.depth > b.depth;  // smaller z is nearer: drawn last
      if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
      return a.order < b.order;
    });
    RenderContext ctx{out, textures, *cam};
    for (auto& it : items) it.r->Draw(ctx);
  }
}

Color SceneRenderer::ClearColor(const Scene& scene) {
  for (Camera* cam : Camera::AllActive(scene))
    if (cam->clearBackground) return cam->backgroundColor;
  return {0.1f, 0.1f, 0.12f, 1};
}

}  // namespace eng
