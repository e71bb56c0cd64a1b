#pragma once
// The scene's record of its root: what the root found and the run's shared values. Shared
// by the registry's two halves, frame/GameRoot.cpp and the typed lookups at the game's root
// (game/GameRootParts.cpp), which alone know the types of the parts.
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/frame/GameRoot.h"

namespace eng {
class Camera;
class UICamera;
class UIRoot;
}  // namespace eng

namespace game {

// What a scene's root found, and the run's shared values, kept in its scene.
struct GameRoot::Shared : eng::SceneState {
  eng::Ref<GameRoot> instance;
  eng::Ref<eng::GameObject> cameraMainObject, dynamicUI;
  eng::Ref<eng::Camera> cameraMain;
  eng::Ref<eng::UICamera> uiCameraMain;
  eng::Ref<eng::UIRoot> uiRootMain;
  eng::Ref<PauseController> pausePanel;
  eng::Ref<HUDController> hud;
  eng::Ref<Player> player;
  eng::Ref<EnemySpawner> enemySpawner;
  eng::Ref<CameraShake> cameraShake;
  eng::Ref<MusicManager> musicManager;
  eng::Ref<BackgroundManager> backgroundManager;
  eng::Ref<CreatureManager> creatureManager;
  eng::Color killerColor{1, 0, 0, 1};
  eGameStateType lastGameTypePlayed = eGameStateType::Challenge;
  float lastRealTime = 0;
  std::optional<uint64_t> seedOverride;
  uint64_t seed = 0;  // the one the scene started with
};

}  // namespace game
