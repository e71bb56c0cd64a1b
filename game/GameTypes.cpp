#include "game/GameTypes.h"

#include <filesystem>
#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "game/color/ColorMap.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/EncounterLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/combat/Beam.h"
#include "game/combat/Player.h"
#include "game/combat/ResetColorButtonController.h"
#include "game/combat/SheepButtonController.h"
#include "game/ui/HUDController.h"
#include "game/ui/PerfectMatchText.h"
#include "game/ui/UIButtonDelegate.h"
#include "game/ui/UIDoubleImageButton.h"
#include "game/flow/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"

namespace game {

void RegisterGameTypes() {
  eng::TypeRegistry::Register<GameRoot>("GameRoot");
  eng::TypeRegistry::Register<GameStateManager>("GameStateManager");
  eng::TypeRegistry::Register<Player>("Player");
  eng::TypeRegistry::Register<Beam>("Beam");
  eng::TypeRegistry::Register<SheepButtonController>("SheepButtonController");
  eng::TypeRegistry::Register<ResetColorButtonController>("ResetColorButtonController");
  eng::TypeRegistry::Register<HUDController>("HUDController");
  eng::TypeRegistry::Register<PerfectMatchText>("PerfectMatchText");
  eng::TypeRegistry::Register<UIButtonDelegate>("UIButtonDelegate");
  eng::TypeRegistry::Register<UIDoubleImageButton>("UIDoubleImageButton");
  eng::TypeRegistry::Register<PennerTween>("PennerTween");
}

namespace {
// Authored assets that live for the whole program.
std::unique_ptr<ColorMap> gPalette;
std::unique_ptr<EncounterLibrary> gEncounters;
}  // namespace

bool LoadGameData(const std::string& dataDir, std::string& error) {
  const std::string palettePath = (std::filesystem::path(dataDir) / "palette.json").string();
  auto palette = ColorMap::LoadFile(palettePath, error);
  if (!palette) return false;
  auto encounters = EncounterLibrary::Load(dataDir, static_cast<int>(palette->colorPairs.size()), error);
  if (!encounters) return false;
  std::shared_ptr<BrindleTweakables> tweaks = BrindleTweakables::Load(dataDir, *encounters, error);
  if (!tweaks) return false;
  // Only now that everything loaded do the new assets replace the old ones.
  gPalette = std::move(palette);
  gEncounters = std::move(encounters);
  BrindleTweakables::Install(std::move(tweaks));
  return true;
}

EncounterLibrary* Encounters() { return gEncounters.get(); }

void OnSceneLoaded(eng::Scene&, const StartRequest& request) {
  if (request.mode == eGameStateType::None) return;
  // The same road as the difficulty menu: clear the stack, then the mode.
  GameStateManager::PopAll();
  GameStateManager::PushGameState(request.mode);
}

}  // namespace game
