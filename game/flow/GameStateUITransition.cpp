#include "game/flow/GameStateUITransition.h"

#include "game/frame/GameStateManager.h"
#include "game/frame/PennerTween.h"

namespace game {

void GameStateUITransition::OnFocusUpdate() {
  if (!tweenToWatch && GameStateManager::GetFocusedGameState() == this) GameStateManager::PopGameState();
}

}  // namespace game
