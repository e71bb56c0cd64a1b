#include "game/GameData.h"

#include <filesystem>

#include "engine/core/Scene.h"

namespace game {

std::unique_ptr<GameData> LoadGameData(const std::string& dataDir, std::string& error) {
  auto data = std::make_unique<GameData>();
  data->palette = ColorMap::LoadFile((std::filesystem::path(dataDir) / "palette.json").string(), error);
  if (!data->palette) return nullptr;
  data->encounters = EncounterLibrary::Load(dataDir, static_cast<int>(data->palette->colorPairs.size()), error);
  if (!data->encounters) return nullptr;
  data->tuning = BrindleTweakables::Load(dataDir, *data->encounters, error);
  if (!data->tuning) return nullptr;
  std::optional<ServiceCatalog> catalog = ServiceCatalog::Load(dataDir, error);
  if (!catalog) return nullptr;
  data->catalog = std::move(*catalog);
  return data;
}

void GameData::UseIn(eng::Scene& scene) const {
  ColorMap::Use(scene, palette.get());
  EncounterLibrary::Use(scene, encounters.get());
  Tweakables::Use(scene, tuning.get());
  ServiceCatalog::Use(scene, &catalog);
}

}  // namespace game
