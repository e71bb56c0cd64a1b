#pragma once
#include <cstdint>

namespace eng {

// The frame clock of one scene. The loop advances it; everybody reads it.
struct Clock {
  float deltaTime = 0;          // scaled frame time (real frame time x timeScale)
  float unscaledDeltaTime = 0;  // real frame time, capped
  double time = 0;              // scaled time since start
  double realTimeSinceStartup = 0;
  int64_t frameCount = 0;
  float timeScale = 1;
  float maxDeltaTime = 1.0f / 10.0f;  // a hitch never becomes one giant step

  // Advances the clock by one frame of the given real length.
  void Advance(double realSeconds) {
    float dt = static_cast<float>(realSeconds);
    if (dt > maxDeltaTime) dt = maxDeltaTime;
    if (dt < 0) dt = 0;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    realTimeSinceStartup += realSeconds;
    ++frameCount;
  }
};

// The clock of the scene being run, as game code reads it. Without a scene every reading
// is zero and a change goes nowhere.
struct Time {
  static float deltaTime() { return Get().deltaTime; }
  static float unscaledDeltaTime() { return Get().unscaledDeltaTime; }
  static double time() { return Get().time; }
  static double realTimeSinceStartup() { return Get().realTimeSinceStartup; }
  static int64_t frameCount() { return Get().frameCount; }
  static float timeScale() { return Get().timeScale; }
  static void SetTimeScale(float scale);
  static const Clock& Get();
};

}  // namespace eng
