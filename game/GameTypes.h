#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/frame/eGameStateType.h"

namespace eng {
class Scene;
}

namespace game {

// Registers every behaviour type and game state class the scene files may name.
void RegisterGameTypes();

struct StartRequest {
  eGameStateType mode = eGameStateType::None;  // a play mode to start in directly
  bool daily = false;                          // the Challenge run is the day's
  std::optional<int64_t> dailyDay;             // of this day rather than today
  bool autoplay = false;
  std::optional<int> autoplayRounds;
};
// After the scene is built: honours what the command line asked for.
void OnSceneLoaded(eng::Scene& scene, const StartRequest& request);

}  // namespace game
