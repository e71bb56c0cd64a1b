#include "game/flow/GameStateSwitchBackgrounds.h"

#include "game/flow/GameStateManager.h"

namespace game {

void GameStateSwitchBackgrounds::OnFocusStart() {
  // The background manager hears of the completed round here; without one the field keeps
  // its background and there is never a switch to wait for.
}

void GameStateSwitchBackgrounds::OnFocusUpdate() {
  if (GameStateManager::GetFocusedGameState() == this) GameStateManager::PopGameState();
}

}  // namespace game
