#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/render/Collider2D.h"

namespace eng {

// A disc around `offset`; its radius grows with the larger of the object's x and y scale.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  // local units

  static void Describe(FieldTable& f);
  bool OverlapPoint(Vec2 world) const override;
};

}  // namespace eng
