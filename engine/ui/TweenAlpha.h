#pragma once
#include "engine/core/Math.h"
#include "engine/ui/UITweener.h"

namespace eng {

// Fades the alpha of the widget on its object (or, without one, of the panel there) from
// `from` to `to`.
class TweenAlpha : public UITweener {
 public:
  float from{1};
  float to{1};

  static void Describe(FieldTable& f);
  // Tweens `go` from where it is now to `to` over `duration` seconds, once, adding the
  // tween when the object has none.
  static TweenAlpha* Begin(GameObject* go, float duration, float to);
  // The value being driven now (1 when there is nothing to drive).
  float Current() const;

 protected:
  void Apply(float eased, bool finished) override;
};

}  // namespace eng
