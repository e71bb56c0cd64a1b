#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Camera;

// The touch area of a UI object: a box of `size` around `center` in the object's units,
// or, when `size` is zero, the rectangle of the widget on the same object. Disabling the
// behaviour lets touches through to whatever lies below.
class UICollider : public Behaviour {
 public:
  UICollider() : Behaviour(BehaviourKind::UICollider) {}
  Vec2 center{0, 0};
  Vec2 size{0, 0};

  static void Describe(FieldTable& f);

  // False when it has neither a size nor a widget to borrow one from.
  bool LocalBox(Rect& out) const;
  bool Contains(const Camera& camera, Vec2 screen) const;
  // Which collider is on top where several overlap: the highest draw order of the widgets
  // on the object or under it (INT_MIN when there are none).
  int DrawKey() const;
};

}  // namespace eng
