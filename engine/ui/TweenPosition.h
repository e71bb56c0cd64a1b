#pragma once
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

// Moves its object's local position from `from` to `to`.
class TweenPosition : public UITweener {
 public:
  Vec3 from{};
  Vec3 to{};

  static void Describe(FieldTable& f);
  // Tweens `go` from where it is now to `to` over `duration` seconds, once, adding the
  // tween when the object has none.
  static TweenPosition* Begin(GameObject* go, float duration, Vec3 to);

 protected:
  void Apply(float eased, bool finished) override;
};

}  // namespace eng
