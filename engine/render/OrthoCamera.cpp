/*
 * Converts between world units and bottom-left screen pixels for an orthographic view, with the
 * camera's position at the screen centre and one scale for both axes, and sorts draw items by
 * depth.
 */
#include "engine/render/OrthoCamera.h"

#include <algorithm>

namespace eng {

// With size 5 and a screen 1000 pixels high, 10 units fill the height, giving 100 pixels per unit.
float OrthoCamera::PixelsPerUnit() const { return size_ > 0 ? screenH_ / (2.0f * size_) : 0.0f; }

Vec3 OrthoCamera::WorldToScreen(Vec3 world) const {
  const float k = PixelsPerUnit();
  return {(world.x - position_.x) * k + screenW_ * 0.5f, (world.y - position_.y) * k + screenH_ * 0.5f,
          world.z - position_.z};
}

Vec3 OrthoCamera::ScreenToWorld(Vec2 screen, float depth) const {
  const float k = PixelsPerUnit();
  // No scale means no inverse, so each pixel maps to the camera's own x and y instead of dividing
  // by zero.
  if (k == 0) return {position_.x, position_.y, position_.z + depth};
  return {(screen.x - screenW_ * 0.5f) / k + position_.x, (screen.y - screenH_ * 0.5f) / k + position_.y,
          position_.z + depth};
}

Rect OrthoCamera::VisibleWorldRect() const {
  const float h = 2.0f * size_, w = h * Aspect();
  return {position_.x - w * 0.5f, position_.y - h * 0.5f, w, h};
}

Ray OrthoCamera::ScreenPointToRay(Vec2 screen) const { return {ScreenToWorld(screen, 0.0f), Vec3(0, 0, 1)}; }

void SortBackToFront(std::vector<DepthItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const DepthItem& a, const DepthItem& b) { return a.z > b.z; });
}

}  // namespace eng
