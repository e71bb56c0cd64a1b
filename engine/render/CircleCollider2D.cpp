/*
 * Tests a world point against a disc carried by the object's transform, comparing squared
 * distances so that no root is taken.
 */
#include "engine/render/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace eng {

void CircleCollider2D::Describe(FieldTable& f) {
  f.Float("radius", &CircleCollider2D::radius, {0, 1e5});
  f.Vec2("offset", &CircleCollider2D::offset, kPositionRange);
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
  const Vec3 s = gameObject()->lossyScale();
  // fabs keeps a mirrored object's radius positive: scale (-2, 1) with radius 0.5 gives 1.
  const float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  const Vec2 c = gameObject()->TransformPoint({offset.x, offset.y, 0}).xy();
  const Vec2 d = world - c;
  return d.x * d.x + d.y * d.y <= r * r;
}

}  // namespace eng
