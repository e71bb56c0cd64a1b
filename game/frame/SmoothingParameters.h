#pragma once
#include "engine/core/Math.h"

namespace game {

// State of a damped smoothing kept between frames (the camera follows with it).
struct SmoothingParameters {
  float smoothTime = 0.5f;
  float maxSpeed = 100.0f;
  float currentVelocityFloat = 0;
  eng::Vec3 currentVelocityVector;

  SmoothingParameters() = default;
  explicit SmoothingParameters(const SmoothingParameters* other) {
    if (other) *this = *other;
  }
  void ResetState() {
    currentVelocityFloat = 0;
    currentVelocityVector = {};
  }

  // One step of the smoothing toward `target`, keeping the velocity in this state.
  float SmoothDamp(float current, float target, float deltaTime);
  eng::Vec3 SmoothDamp(eng::Vec3 current, eng::Vec3 target, float deltaTime);
};

// The same with the smoothed value kept beside its velocity.
template <class T>
struct SmoothingParametersOf : SmoothingParameters {
  T Value{};
  T Velocity{};
};

// Critically damped smoothing (the Game Programming Gems 4 form): moves `current` toward
// `target` without overshooting it, the change per call limited to maxSpeed x smoothTime.
// A step of no time changes nothing.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime);
eng::Vec3 SmoothDamp(eng::Vec3 current, eng::Vec3 target, eng::Vec3& currentVelocity, float smoothTime, float maxSpeed,
                     float deltaTime);

}  // namespace game
