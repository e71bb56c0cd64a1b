/*
 * Update moves a raw factor by elapsed time over duration, treats the ends according to the style,
 * and passes the result to Sample, which clamps, stores, eases and applies it. The stored factor
 * is the uneased one, so reversing midway continues from the same point. The enabled flag is the
 * running switch: Play sets it and a finished Once tween clears it.
 */
#include "engine/ui/UITweener.h"

#include <cmath>

#include "engine/core/Time.h"

namespace eng {

void UITweener::DescribeTween(FieldTable& f) {
  f.Enum("method", &UITweener::method, {"Linear", "EaseIn", "EaseOut", "EaseInOut"});
  f.Enum("style", &UITweener::style, {"Once", "Loop", "PingPong"});
  f.Float("duration", &UITweener::duration, kSecondsRange);
  f.Float("delay", &UITweener::delay, kSecondsRange);
  f.Bool("ignoreTimeScale", &UITweener::ignoreTimeScale);
}

float UITweener::Ease(Method m, float t) {
  constexpr float kPi = 3.14159265358979f;
  t = Clamp01(t);
  switch (m) {
    case Method::EaseIn: return 1 - std::cos(t * kPi / 2);
    case Method::EaseOut: return std::sin(t * kPi / 2);
    case Method::EaseInOut: return (1 - std::cos(t * kPi)) / 2;
    case Method::Linear: break;
  }
  return t;
}

// Continues from the current factor and does not arm the delay again; ResetToBeginning does both
// resets.
void UITweener::Play(bool forward) {
  direction_ = forward ? 1 : -1;
  SetEnabled(true);
}

void UITweener::ResetToBeginning() {
  delayArmed_ = true;
  // Shows the starting value at once, without switching the tween on or off.
  Sample(direction_ > 0 ? 0.0f : 1.0f, false);
}

void UITweener::Sample(float factor, bool finished) {
  factor_ = Clamp01(factor);
  Apply(Ease(method, factor_), finished);
}

void UITweener::Restart(float newDuration) {
  duration = newDuration;
  style = Style::Once;
  delay = 0;
  direction_ = 1;
  delayArmed_ = false;
  factor_ = 0;
  if (newDuration <= 0) {
    // The end value is applied here, but onFinished is not called.
    Sample(1, true);
    SetEnabled(false);
    return;
  }
  SetEnabled(true);
}

void UITweener::Update() {
  float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (delayArmed_) {
    delayArmed_ = false;
    delayLeft_ = delay;
  }
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // With 0.010 s of delay left and a frame of 0.016 s, 0.006 s goes into the tween.
    dt = -delayLeft_;  // what is left of this frame after the delay
    delayLeft_ = 0;
  }
  const float step = duration > 0 ? dt / duration : 1e9f;
  float f = factor_ + step * static_cast<float>(direction_);

  if (style == Style::Once) {
    if ((direction_ > 0 && f >= 1) || (direction_ < 0 && f <= 0)) {
      Sample(direction_ > 0 ? 1.0f : 0.0f, true);
      // Switched off before the callbacks, so a handler that plays the tween again leaves it
      // running.
      SetEnabled(false);
      auto callbacks = onFinished;  // a handler may restart the tween or change the list
      for (auto& cb : callbacks)
        if (cb) cb();
      return;
    }
  } else if (style == Style::Loop) {
    // 1.25 wraps to 0.25, and in reverse -0.25 wraps to 0.75.
    f -= std::floor(f);
  } else {
    // Turn round at an end, folding any overshoot back in.
    while (f > 1 || f < 0) {
      if (f > 1) f = 2 - f, direction_ = -1;
      else f = -f, direction_ = 1;
    }
  }
  Sample(f, false);
}

}  // namespace eng
