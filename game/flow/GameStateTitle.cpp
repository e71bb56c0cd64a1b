#include "game/flow/GameStateTitle.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/PennerTween.h"
#include "game/frame/Utilities.h"
#include "game/flow/StartButtonController.h"
#include "game/world/BackgroundManager.h"
#include "game/world/MusicManager.h"

namespace game {

void GameStateTitle::Awake() {
  panel = GetScenePanelByName(cPanelName);
  if (panel) tween = panel->GetBehaviourInChildren<PennerTween>(true);
  vignettePanel = GetScenePanelByName(cPanelVignetteName);
}

void GameStateTitle::OnFocusStart() {
  if (BackgroundManager* bg = BackgroundManager::Main()) bg->SwitchToWithFade(bg->normalStartLevel, 0);
  if (panel) panel->SetActive(true);
  if (vignettePanel) vignettePanel->SetActive(true);
  if (MusicManager* music = MusicManager::Main()) music->PlayCategory(MusicManager::eCategory::MainMenu);
  if (panel)
    if (eng::GameObject* tap = Utilities::FindInChildren(panel.get(), "TapScreenButton"))
      tapScreen = tap->GetBehaviour<StartButtonController>();
  if (tapScreen) tapScreen->SetEnabled(false);
  isExiting = false;
}

void GameStateTitle::OnFocusUpdate() {
  if (eng::Input::GetKeyDown(eng::KeyEscape)) {
    eng::Application::Quit();
    return;
  }
  // A panel without a tween has nothing to wait for, so the button or the menu comes on this very
  // update.
  if (!tween && panel) tween = panel->GetBehaviourInChildren<PennerTween>(true);
  if (tween && tween->isActive()) return;
  if (isExiting)
    GameStateManager::PopAndPushGameState(eGameStateType::MainMenu);
  else if (tapScreen)
    tapScreen->SetEnabled(true);
}

void GameStateTitle::OnFocusEnd() {
  if (panel) panel->SetActive(false);
}

void GameStateTitle::Exit() {
  // Activating marks the tween active at once, so OnFocusUpdate waits for the slide-out before it
  // changes state.
  if (tween) tween->ActivateReverse();
  isExiting = true;
}

}  // namespace game
