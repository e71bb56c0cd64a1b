#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

// An orthographic view looking along +z: the camera at `position` sees a box
// 2 * size high and 2 * size * aspect wide around it. Screen coordinates are pixels with
// the origin at the bottom left and y up.
class OrthoCamera {
 public:
  void SetOrthographicSize(float halfHeight) { size_ = halfHeight; }
  float OrthographicSize() const { return size_; }
  void SetScreenSize(float widthPx, float heightPx) {
    screenW_ = widthPx;
    screenH_ = heightPx;
  }
  Vec2 ScreenSize() const { return {screenW_, screenH_}; }
  float Aspect() const { return screenH_ > 0 ? screenW_ / screenH_ : 1.0f; }
  void SetPosition(Vec3 p) { position_ = p; }
  Vec3 Position() const { return position_; }

  // Screen pixels for one world unit (0 when the size is not positive).
  float PixelsPerUnit() const;
  // x, y in screen pixels; z is the depth in front of the camera (world z - camera z).
  Vec3 WorldToScreen(Vec3 world) const;
  // The world point under the pixel at depth `depth` in front of the camera.
  Vec3 ScreenToWorld(Vec2 screen, float depth = 0.0f) const;
  Vec3 ScreenToWorld(Vec3 screenAndDepth) const { return ScreenToWorld(screenAndDepth.xy(), screenAndDepth.z); }
  // The world rectangle the screen shows (bottom-left corner, width, height).
  Rect VisibleWorldRect() const;
  // From the pixel on the camera's plane into the scene.
  Ray ScreenPointToRay(Vec2 screen) const;

 private:
  float size_ = 5.0f;
  float screenW_ = 0, screenH_ = 0;
  Vec3 position_;
};

// Something to draw at depth z; `index` points back into the caller's own list.
struct DepthItem {
  float z;
  uint32_t index;
};

// Orders items back to front: larger z first, since smaller z is nearer and drawn over.
// Items of equal z keep their order, so ties do not flicker from frame to frame.
void SortBackToFront(std::vector<DepthItem>& items);

}  // namespace eng
