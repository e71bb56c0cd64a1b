/*
 * Finds the colliders of one layer under a point by scanning the scene's enabled colliders and
 * sorting the matches. Raycast takes the front of RaycastAll, which turns the screen point into a
 * world point and hands it to OverlapPointAll; OverlapPoint takes the front of that same list. No
 * result is kept between calls, so each query scans again.
 */
#include "engine/render/Physics2D.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Collider2D.h"
#include "engine/render/Renderer.h"

namespace eng {

std::vector<RaycastHit2D> Physics2D::OverlapPointAll(const Scene& scene, Vec2 worldPoint, const std::string& layer) {
  const int layerIndex = Layers::IndexOf(layer);
  struct Found {
    RaycastHit2D hit;
    float z;
    int sortingOrder;
    size_t order;
  };
  std::vector<Found> found;
  const auto& colliders = scene.Enabled(BehaviourKind::Collider2D);
  for (size_t i = 0; i < colliders.size(); ++i) {
    auto* c = static_cast<Collider2D*>(colliders[i]);
    GameObject* g = c->gameObject();
    if (!c->isActiveAndEnabled() || g->layer() != layerIndex || !c->OverlapPoint(worldPoint)) continue;
    const float z = g->position().z;
    // An object without a renderer sorts as if its sortingOrder were 0.
    const Renderer* r = g->GetBehaviour<Renderer>();
    found.push_back({{c, g, {worldPoint.x, worldPoint.y, z}}, z, r ? r->sortingOrder : 0, i});
  }
  // The reverse of the order SceneRenderer draws in, so the front hit is what the player sees on
  // top. At equal z and sortingOrder, collider 5 comes before collider 3.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.z != b.z) return a.z < b.z;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.order > b.order;  // drawn later, so on top
  });
  std::vector<RaycastHit2D> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(f.hit);
  return out;
}

Collider2D* Physics2D::OverlapPoint(const Scene& scene, Vec2 worldPoint, const std::string& layer) {
  auto hits = OverlapPointAll(scene, worldPoint, layer);
  return hits.empty() ? nullptr : hits.front().collider;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Camera& camera, Vec2 screenPoint, const std::string& layer) {
  const Scene* scene = camera.gameObject() ? camera.gameObject()->scene() : nullptr;
  if (!scene) return {};
  return OverlapPointAll(*scene, camera.ScreenToWorld(screenPoint).xy(), layer);
}

bool Physics2D::Raycast(const Camera& camera, Vec2 screenPoint, const std::string& layer, RaycastHit2D& hit) {
  auto hits = RaycastAll(camera, screenPoint, layer);
  if (hits.empty()) return false;
  // Written only on a hit; after a miss the caller's value is unchanged.
  hit = hits.front();
  return true;
}

}  // namespace eng
