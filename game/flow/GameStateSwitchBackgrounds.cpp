#include "game/flow/GameStateSwitchBackgrounds.h"

#include "game/flow/GameStateManager.h"

namespace game {

void GameStateSwitchBackgrounds::OnFocusUpdate() {
  // No background manager yet, so no switch is ever running.
  if (GameStateManager::GetFocusedGameState() == this) GameStateManager::PopGameState();
}

}  // namespace game
