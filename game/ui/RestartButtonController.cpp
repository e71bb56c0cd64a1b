#include "game/ui/RestartButtonController.h"

#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void RestartButtonController::OnClick() {
  if (!GameStateManager::IsActive(eGameStateType::Challenge)) return;
  if (Player* p = GameRoot::PlayerMain()) p->Reset(true);
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) s->ShutDown();
  GameStateManager::PopGameState();
  GameStateManager::PopAndPushGameState(eGameStateType::MainMenu);
}

}  // namespace game
