#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/render/Collider2D.h"

namespace eng {

// A rectangle centred on `offset`, turned and scaled with its object.
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};  // local units

  static void Describe(FieldTable& f);
  bool OverlapPoint(Vec2 world) const override;
};

}  // namespace eng
