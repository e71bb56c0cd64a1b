#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/flow/eGameStateType.h"

namespace eng {
class Scene;
}

namespace game {

// Registers every behaviour type and game state class the scene files may name.
void RegisterGameTypes();
// Loads and checks the authored data a scene plays on (palette, tuning, encounters), for
// HoldGameData to hand over. False with `error` naming the file and place on bad data.
bool LoadGameData(const std::string& dataDir, std::string& error);
// Gives `scene` the data loaded now (its palette, encounters and tuning are what the
// scene's code reads) and keeps that data alive for as long as the holder lives, so a
// scene that runs on it outlives a later load (a second scene side by side, other data).
std::shared_ptr<void> HoldGameData(eng::Scene& scene);
class EncounterLibrary;
// The encounters of the scene being run (nullptr before it was given its data).
EncounterLibrary* Encounters();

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
