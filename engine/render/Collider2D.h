#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

// A touch area on its object: ray tests and point queries find it on its object's layer
// while it is enabled and its object active.
class Collider2D : public Behaviour {
 public:
  Collider2D() : Behaviour(BehaviourKind::Collider2D) {}
  Vec2 offset{0, 0};  // in the object's local space

  // Whether the world point lies inside, the object's world transform applied.
  virtual bool OverlapPoint(Vec2 world) const = 0;
};

}  // namespace eng
