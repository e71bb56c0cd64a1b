#include "game/flow/GameStateNextRound.h"
#include "game/frame/PlayCommands.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/ui/HUDController.h"
#include "game/ui/NextRoundController.h"

namespace game {

void GameStateNextRound::Awake() {
  if (eng::GameObject* panel = GetScenePanelByName(cPanelName)) controller = panel->GetBehaviour<NextRoundController>();
}

void GameStateNextRound::OnFocusStart() { StartSequence(ScoringSequence()); }

eng::Sequence GameStateNextRound::ScoringSequence() {
  NextRoundController* c = controller.get();
  if (!c) {
    // Without the screen there is nothing to present: a fresh sheep that keeps its score,
    // and the state leaves a frame later, as the screen's exit would.
    if (Player* p = GameRoot::PlayerMain()) p->Reset(false);
    co_await eng::NextFrame{};
    if (GameStateManager::GetFocusedGameState() == this) GameStateManager::PopGameState();
    co_return;
  }
  c->gameObject()->SetActive(true);
  if (showInfoFirst) {
    co_await c->ShowUI();
  } else {
    c->HideAll();
    c->Exit(false);
  }
}

void GameStateNextRound::OnFocusUpdate() {
  // The score keeps counting up (and pulsing) over the round-complete screen.
  if (HUDController* hud = GameRoot::HUD()) hud->Update();
  if (eng::Input::GetKeyDown(eng::KeyEscape) && controller && !controller->runningIntro) {
    eng::Log::Info("Exiting next round state due to back button press on Android.");
    PlayCommands::Issue(CommandKind::NextRound);
  }
}

void GameStateNextRound::OnFocusEnd() {
  if (controller) controller->gameObject()->SetActive(false);
}

}  // namespace game
