#include "game/GameTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/GameStateManager.h"
#include "game/frame/GameRoot.h"

namespace game {

void RegisterGameTypes() {
  eng::TypeRegistry::Register<GameRoot>("GameRoot");
  eng::TypeRegistry::Register<GameStateManager>("GameStateManager");
}

bool LoadGameData(const std::string& dataDir, std::string& error) {
  (void)dataDir;
  (void)error;
  return true;
}

void OnSceneLoaded(eng::Scene&, const StartRequest& request) {
  if (request.mode == eGameStateType::None) return;
  // The same road as the difficulty menu: clear the stack, then the mode.
  GameStateManager::PopAll();
  GameStateManager::PushGameState(request.mode);
}

}  // namespace game
