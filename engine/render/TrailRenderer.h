#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/AuthoredBlend.h"
#include "engine/render/Renderer.h"

namespace eng {

// A ribbon left behind a moving object: each point lives `time` seconds, and the ribbon
// narrows and fades from its head (start) to its tail (end).
class TrailRenderer : public Renderer {
 public:
  float time = 0.5f;  // seconds a point stays
  float startWidth = 10, endWidth = 0;  // world units
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  float minVertexDistance = 2;  // world units moved before a new point is laid
  bool emitting = true;         // false: no new points; the ribbon drains away
  bool useRealTime = false;
  std::string image;  // empty: plain colour
  AuthoredBlend blend = AuthoredBlend::Normal;

  static void Describe(FieldTable& f);

  void Clear() { points_.clear(); }
  size_t PointCount() const { return points_.size(); }
  // Lays a point at the object's position (if it moved far enough) and drops old ones;
  // LateUpdate calls it with the frame's time, after everything has moved.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Draw(RenderContext& ctx) override;

 private:
  struct Point {
    Vec3 position;
    float age = 0;
  };
  std::vector<Point> points_;  // oldest first
  std::vector<Vertex> verts_;
  std::vector<uint32_t> indices_;
};

}  // namespace eng
