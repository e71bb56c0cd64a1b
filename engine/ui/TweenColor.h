#pragma once
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

// Tints the widget on its object from `from` to `to`.
class TweenColor : public UITweener {
 public:
  Color from{1, 1, 1, 1};
  Color to{1, 1, 1, 1};

  static void Describe(FieldTable& f);
  // Tweens `go` from where it is now to `to` over `duration` seconds, once, adding the
  // tween when the object has none.
  static TweenColor* Begin(GameObject* go, float duration, Color to);
  // The value being driven now (white when there is nothing to drive).
  Color Current() const;

 protected:
  void Apply(float eased, bool finished) override;
};

}  // namespace eng
