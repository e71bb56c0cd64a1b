#include "app/StepPacer.h"

#include <algorithm>

namespace app {

StepPacer::Due StepPacer::Take(double realSeconds, int speed) {
  Due due;
  if (speed <= 0) return due;
  banked_ += realSeconds * speed;
  const double most = maxSteps_ * std::max(speed, 1) * step_;
  if (banked_ > most) {
    due.letGo = (banked_ - most) / speed;
    banked_ = most;
  }
  if (banked_ < 0) banked_ = 0;
  while (banked_ >= step_) {
    banked_ -= step_;
    ++due.steps;
  }
  return due;
}

}  // namespace app
