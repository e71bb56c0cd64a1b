#include "game/flow/GameStateArcadeComplete.h"

#include "engine/core/GameObject.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/ui/ArcadeCompleteController.h"

namespace game {

void GameStateArcadeComplete::Awake() {
  if (eng::GameObject* panel = GetScenePanelByName(cPanelName)) controller = panel->GetBehaviour<ArcadeCompleteController>();
}

void GameStateArcadeComplete::OnFocusStart() {
  if (controller) {
    controller->gameObject()->SetActive(true);
    if (Player* p = GameRoot::PlayerMain()) controller->UpdateScore(p->scores().Score(), p->scores().Kills(), p->scores().BestStreak());
  }
  TimeManager::SetPaused(true);
}

void GameStateArcadeComplete::OnFocusEnd() {
  TimeManager::SetPaused(false);
  if (controller) controller->gameObject()->SetActive(false);
}

}  // namespace game
