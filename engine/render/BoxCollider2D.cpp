/*
 * Tests a world point against a rectangle in its object's local space, where the sides lie along
 * the axes.
 */
#include "engine/render/BoxCollider2D.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace eng {

void BoxCollider2D::Describe(FieldTable& f) {
  f.Vec2("size", &BoxCollider2D::size, {0, 1e5});
  f.Vec2("offset", &BoxCollider2D::offset, kPositionRange);
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  const Vec3 local = gameObject()->InverseTransformPoint({world.x, world.y, gameObject()->position().z});
  // Edges count as inside, and a negative size acts as its absolute value.
  return std::fabs(local.x - offset.x) <= std::fabs(size.x) / 2 && std::fabs(local.y - offset.y) <= std::fabs(size.y) / 2;
}

}  // namespace eng
