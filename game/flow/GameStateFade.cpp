#include "game/flow/GameStateFade.h"

#include "game/frame/GameStateManager.h"
#include "game/frame/FadeController.h"

namespace game {

void GameStateFade::Awake() {
  useRealTime = false;
  fadeController = FadeController::Main();
}

void GameStateFade::OnFocusStart() {
  if (fadeController) fadeController->Fade(targetOpacity, time, useRealTime);
}

void GameStateFade::OnFocusUpdate() {
  // Without a controller the state pops at its first focused update.
  if ((!fadeController || !fadeController->isFading) && GameStateManager::GetFocusedGameState() == this)
    GameStateManager::PopGameState();
}

}  // namespace game
