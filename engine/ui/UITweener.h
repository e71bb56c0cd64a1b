#pragma once
#include <functional>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {

// Base of the widget tweens: a factor that runs from 0 to 1 over `duration` seconds after
// `delay` (forwards, or back from 1 to 0 when played in reverse), eased by `method`, and
// handed to the kind's Apply. Once stops at the end, switches itself off and calls
// `onFinished`; Loop starts over; PingPong turns round at each end. By default the tween
// runs on real time, so it plays while the game is paused.
class UITweener : public Behaviour {
 public:
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut };
  enum class Style { Once, Loop, PingPong };

  Method method = Method::Linear;
  Style style = Style::Once;
  float duration = 1;
  float delay = 0;
  bool ignoreTimeScale = true;
  std::vector<std::function<void()>> onFinished;

  // Registers the fields every tween shares; each kind calls it from its own Describe.
  static void DescribeTween(FieldTable& f);
  static float Ease(Method method, float t);

  float tweenFactor() const { return factor_; }
  bool playingForward() const { return direction_ > 0; }
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  void Toggle() { Play(direction_ < 0); }
  // Back to the start of the current direction (0 forwards, 1 in reverse), delay included.
  void ResetToBeginning();
  // Puts the tween at `factor` and applies it, without running it.
  void Sample(float factor, bool finished);

  void Update() override;

 protected:
  // Sets the kind's value for the eased factor (0 = from, 1 = to).
  virtual void Apply(float eased, bool finished) = 0;
  // What the static Begin helpers share: forwards from 0, once, no delay, switched on;
  // with no duration the end is applied at once and the tween stays off.
  void Restart(float newDuration);

 private:
  float factor_ = 0;
  int direction_ = 1;
  float delayLeft_ = 0;
  bool delayArmed_ = true;  // the delay is still to wait before the first step
};

}  // namespace eng
