#pragma once
#include <memory>
#include <string>

#include "game/color/ColorMap.h"
#include "game/services/ServiceCatalog.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/EncounterLibrary.h"

namespace eng {
class Scene;
}

namespace game {

// The authored data one game runs on, as one value: its owner (the app's session, a test)
// hands it to the scene, and nothing of it is process-wide, so games on different data run
// side by side.
struct GameData {
  std::unique_ptr<ColorMap> palette;
  std::unique_ptr<EncounterLibrary> encounters;  // the tuning points into these
  std::unique_ptr<BrindleTweakables> tuning;
  ServiceCatalog catalog;

  // Gives `scene` this data: what its palette, encounters, tuning, board and achievement
  // ids read. The data must outlive the scene.
  void UseIn(eng::Scene& scene) const;
};

// Loads and checks the data in `dataDir` (palette, encounters, tuning, service catalog).
// Null with `error` naming the file and the place in it on bad data.
std::unique_ptr<GameData> LoadGameData(const std::string& dataDir, std::string& error);

}  // namespace game
