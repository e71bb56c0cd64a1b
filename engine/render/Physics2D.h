#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Camera;
class Collider2D;
class GameObject;
class Scene;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  GameObject* gameObject = nullptr;
  Vec3 point;  // where the ray meets the collider's plane (its object's z)
};

// Queries against the colliders of one named layer. A ray from a camera runs along +z
// without end, so every collider under the point is hit; hits come nearest first (smaller
// z), and at equal z the one drawn on top (higher sortingOrder, then later in the scene).
class Physics2D {
 public:
  static bool Raycast(const Camera& camera, Vec2 screenPoint, const std::string& layer, RaycastHit2D& hit);
  static std::vector<RaycastHit2D> RaycastAll(const Camera& camera, Vec2 screenPoint, const std::string& layer);
  static Collider2D* OverlapPoint(const Scene& scene, Vec2 worldPoint, const std::string& layer);
  static std::vector<RaycastHit2D> OverlapPointAll(const Scene& scene, Vec2 worldPoint, const std::string& layer);
};

}  // namespace eng
