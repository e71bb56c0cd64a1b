#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

void Camera::Describe(FieldTable& f) {
  f.Float("orthographicSize", &Camera::orthographicSize, {0.01, 1e5});
  f.Float("depth", &Camera::depth, {-10000, 10000});
  f.Strings("cullingMask", &Camera::cullingMask);
  f.Bool("clearBackground", &Camera::clearBackground);
  f.Color("backgroundColor", &Camera::backgroundColor);
}

Vec2 Camera::ScreenSize() {
  Scene* s = Scene::Current();
  return s ? s->screenSize() : Vec2{1280, 720};
}

Vec2 Camera::screenSize() const {
  Scene* s = scene();
  return s ? s->screenSize() : ScreenSize();
}

OrthoCamera Camera::Projection() const {
  OrthoCamera o;
  o.SetOrthographicSize(orthographicSize);
  const Vec2 screen = screenSize();
  o.SetScreenSize(screen.x, screen.y);
  o.SetPosition(gameObject()->position());
  return o;
}

float Camera::aspect() const { return Projection().Aspect(); }
float Camera::pixelsPerUnit() const { return Projection().PixelsPerUnit(); }
Vec2 Camera::WorldToScreen(Vec3 world) const { return Projection().WorldToScreen(world).xy(); }
Vec3 Camera::ScreenToWorld(Vec2 screen, float z) const {
  Vec3 w = Projection().ScreenToWorld(screen, 0);
  return {w.x, w.y, z};
}
Rect Camera::VisibleWorldRect() const { return Projection().VisibleWorldRect(); }
Ray Camera::ScreenPointToRay(Vec2 screen) const { return Projection().ScreenPointToRay(screen); }

bool Camera::DrawsLayer(int layer) const {
  if (cullingMask.empty()) return true;
  // Asked for every renderer every frame: the names are turned into layer numbers once.
  if (maskNames_ != cullingMask) {
    maskNames_ = cullingMask;
    maskLayers_.clear();
    for (const std::string& n : cullingMask) maskLayers_.push_back(Layers::IndexOf(n));
  }
  return std::find(maskLayers_.begin(), maskLayers_.end(), layer) != maskLayers_.end();
}

void Camera::AllActive(const Scene& scene, std::vector<Camera*>& out) {
  out.clear();
  for (Behaviour* b : scene.Enabled(BehaviourKind::Camera)) out.push_back(static_cast<Camera*>(b));
  // The list is in scene order: cameras of one depth draw in that order. A stable insertion
  // sort: a handful of cameras, and no buffer to allocate every frame as stable_sort takes.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

std::vector<Camera*> Camera::AllActive(const Scene& scene) {
  std::vector<Camera*> cams;
  AllActive(scene, cams);
  return cams;
}

}  // namespace eng
