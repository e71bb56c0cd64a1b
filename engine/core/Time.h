#pragma once
#include <cstdint>

namespace eng {

// Frame clock of the running loop. The loop writes it; everybody reads it.
struct Time {
  static inline float deltaTime = 0;          // scaled frame time (real frame time x timeScale)
  static inline float unscaledDeltaTime = 0;  // real frame time, capped
  static inline double time = 0;              // scaled time since start
  static inline double realTimeSinceStartup = 0;
  static inline int64_t frameCount = 0;
  static inline float timeScale = 1;
  static inline float maxDeltaTime = 1.0f / 10.0f;  // a hitch never becomes one giant step

  // Advances the clock by one frame of the given real length.
  static void Advance(double realSeconds) {
    float dt = static_cast<float>(realSeconds);
    if (dt > maxDeltaTime) dt = maxDeltaTime;
    if (dt < 0) dt = 0;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    realTimeSinceStartup += realSeconds;
    ++frameCount;
  }
  static void Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = realTimeSinceStartup = 0;
    frameCount = 0;
    timeScale = 1;
  }
};

}  // namespace eng
