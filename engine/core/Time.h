#pragma once
#include <algorithm>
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
  // The player's own seconds: real time plus what the frame loop let go of after slow
  // frames (it steps only a few times a frame). Headless, or at a steady frame rate, the
  // same as real time. For waits a person sits through, never for the rules.
  double playerTime = 0;
  float playerDeltaTime = 0;
  double letGo = 0;  // let go of since the last step, given to the next one

  // Real seconds the loop did not step (a slow frame): the next step's player time has them.
  void LetGo(double seconds) {
    if (seconds > 0) letGo += seconds;
  }

  // Advances the clock by one frame of the given real length.
  void Advance(double realSeconds) {
    float dt = static_cast<float>(realSeconds);
    if (dt > maxDeltaTime) dt = maxDeltaTime;
    if (dt < 0) dt = 0;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    realTimeSinceStartup += realSeconds;
    const double lived = std::max(0.0, realSeconds) + letGo;
    letGo = 0;
    playerDeltaTime = static_cast<float>(lived);
    playerTime += lived;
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
  static float playerDeltaTime() { return Get().playerDeltaTime; }
  static int64_t frameCount() { return Get().frameCount; }
  static float timeScale() { return Get().timeScale; }
  static void SetTimeScale(float scale);
  static const Clock& Get();
};

}  // namespace eng
