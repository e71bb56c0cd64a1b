#pragma once
#include <memory>
#include <vector>

namespace game {

// The only writer of the engine's time scale: a pause flag, a master factor and a list of
// temporary requests of which the slowest wins. Each scene has its own, for its own clock;
// the static calls go to the scene being run.
class TimeManager {
 public:
  struct TimeRequestHandle {
    float scale = 1;
    const void* context = nullptr;  // the requester; null once ended, or on a refused request
  };
  using Handle = std::shared_ptr<TimeRequestHandle>;

  static bool Paused();
  static void SetPaused(bool paused);
  static float GlobalTimeScale();
  static void SetGlobalTimeScale(float scale);
  static Handle RequestTimeScale(float timeScale, const void* context);
  static void EndTimeRequest(const Handle& trh);
  static void ForceEvaluateRequests();
  static void Reset();  // back to the state of a fresh scene

 private:
  struct Shared;
  static Shared& Here();
  static void EvaluateRequests();
};

}  // namespace game
