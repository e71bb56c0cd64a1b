#pragma once
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

// Turns its object from `from` to `to` degrees (local, about z).
class TweenRotation : public UITweener {
 public:
  float from{0};
  float to{0};

  static void Describe(FieldTable& f);
  // Tweens `go` from where it is now to `to` over `duration` seconds, once, adding the
  // tween when the object has none.
  static TweenRotation* Begin(GameObject* go, float duration, float to);

 protected:
  void Apply(float eased, bool finished) override;
};

}  // namespace eng
