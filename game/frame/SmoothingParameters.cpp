#include "game/frame/SmoothingParameters.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// exp(-x) to within a fraction of a percent for the x a frame gives, and cheap.
float Decay(float x) { return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x); }
}  // namespace

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega * deltaTime);
  const float maxChange = maxSpeed * smoothTime;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float goal = current - change;  // the target, brought within reach
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = goal + (change + temp) * decay;
  // Never pass the real target: stop on it instead.
  if ((target - current > 0) == (output > target)) {
    output = target;
    currentVelocity = 0;
  }
  return output;
}

eng::Vec3 SmoothDamp(eng::Vec3 current, eng::Vec3 target, eng::Vec3& currentVelocity, float smoothTime, float maxSpeed,
                     float deltaTime) {
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega * deltaTime);
  const float maxChange = maxSpeed * smoothTime;
  eng::Vec3 change = current - target;
  const float length = change.Length();
  if (length > maxChange) change = change * (maxChange / length);
  const eng::Vec3 goal = current - change;
  const eng::Vec3 temp = (currentVelocity + change * omega) * deltaTime;
  currentVelocity = (currentVelocity - temp * omega) * decay;
  eng::Vec3 output = goal + (change + temp) * decay;
  // Passed the target when the step points back from it toward where we started.
  const eng::Vec3 toTarget = target - current, past = output - target;
  if (toTarget.x * past.x + toTarget.y * past.y + toTarget.z * past.z > 0) {
    output = target;
    currentVelocity = {};
  }
  return output;
}

float SmoothingParameters::SmoothDamp(float current, float target, float deltaTime) {
  return game::SmoothDamp(current, target, currentVelocityFloat, smoothTime, maxSpeed, deltaTime);
}

eng::Vec3 SmoothingParameters::SmoothDamp(eng::Vec3 current, eng::Vec3 target, float deltaTime) {
  return game::SmoothDamp(current, target, currentVelocityVector, smoothTime, maxSpeed, deltaTime);
}

}  // namespace game
