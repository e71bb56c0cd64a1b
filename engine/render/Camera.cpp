#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

void Camera::Describe(FieldTable& f) {
  f.Float("orthographicSize", &Camera::orthographicSize);
  f.Float("depth", &Camera::depth);
  f.Strings("cullingMask", &Camera::cullingMask);
  f.Bool("clearBackground", &Camera::clearBackground);
  f.Color("backgroundColor", &Camera::backgroundColor);
}

float Camera::aspect() const {
  const float h = screenSize.y * viewport.h;
  return h > 0 ? (screenSize.x * viewport.w) / h : 1.0f;
}

float Camera::pixelsPerUnit() const {
  return orthographicSize > 0 ? (screenSize.y * viewport.h) / (2 * orthographicSize) : 1.0f;
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
  const Vec3 c = gameObject()->position();
  const float ppu = pixelsPerUnit();
  const float cx = screenSize.x * (viewport.x + viewport.w / 2), cy = screenSize.y * (viewport.y + viewport.h / 2);
  return {cx + (world.x - c.x) * ppu, cy + (world.y - c.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 screen, float z) const {
  const Vec3 c = gameObject()->position();
  const float ppu = pixelsPerUnit();
  const float cx = screenSize.x * (viewport.x + viewport.w / 2), cy = screenSize.y * (viewport.y + viewport.h / 2);
  return {c.x + (screen.x - cx) / ppu, c.y + (screen.y - cy) / ppu, z};
}

Rect Camera::VisibleWorldRect() const {
  const Vec3 c = gameObject()->position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

bool Camera::DrawsLayer(int layer) const {
  if (cullingMask.empty()) return true;
  const std::string name = Layers::NameOf(layer);
  return std::find(cullingMask.begin(), cullingMask.end(), name) != cullingMask.end();
}

std::vector<Camera*> Camera::AllActive(const Scene& scene) {
  auto cams = scene.FindBehaviours<Camera>();
  cams.erase(std::remove_if(cams.begin(), cams.end(), [](Camera* c) { return !c->isActiveAndEnabled(); }), cams.end());
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cams;
}

}  // namespace eng
