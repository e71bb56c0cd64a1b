#include "game/flow/GameStateSwitchBackgrounds.h"

#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/world/BackgroundManager.h"

namespace game {

void GameStateSwitchBackgrounds::OnFocusStart() {
  if (BackgroundManager* bg = BackgroundManager::Main()) {
    Player* p = GameRoot::PlayerMain();
    bg->OnRoundCompleted((p ? p->scores().FurthestRound() : 0) + 1);
  }
}

void GameStateSwitchBackgrounds::OnFocusUpdate() {
  if (BackgroundManager* bg = BackgroundManager::Main(); bg && bg->isSwitching) return;
  if (GameStateManager::GetFocusedGameState() == this) GameStateManager::PopGameState();
}

}  // namespace game
