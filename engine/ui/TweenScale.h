#pragma once
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

// Scales its object from `from` to `to` (local scale).
class TweenScale : public UITweener {
 public:
  Vec3 from{1, 1, 1};
  Vec3 to{1, 1, 1};

  static void Describe(FieldTable& f);
  // Tweens `go` from where it is now to `to` over `duration` seconds, once, adding the
  // tween when the object has none.
  static TweenScale* Begin(GameObject* go, float duration, Vec3 to);

 protected:
  void Apply(float eased, bool finished) override;
};

}  // namespace eng
