#include "game/flow/GameStateMainMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/spawning/EnemySpawner.h"
#include "game/frame/FadeController.h"
#include "game/flow/MainMenuController.h"
#include "game/world/MusicManager.h"

namespace game {

void GameStateMainMenu::Awake() {
  if (eng::GameObject* panel = GetScenePanelByName(cPanelMenuName))
    mainMenuController = panel->GetBehaviour<MainMenuController>();
}

void GameStateMainMenu::OnFocusStart() {
  if (!fade) fade = FadeController::Main();
  // The fade back to clear starts only when some of the overlay is still showing.
  if (fade && fade->currentOpacity() > 0) fade->Fade(0, 0.2f);
  PennerTween::timeScale() = 1;
  ClearDynamicUI();
  // The panel is switched on before its buttons are reset and slid in further down.
  if (mainMenuController) mainMenuController->gameObject()->SetActive(true);
  if (Player* p = GameRoot::PlayerMain()) p->Reset(false);
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) s->ShutDown();
  if (mainMenuController) {
    mainMenuController->ResetButtons();
    mainMenuController->SlideInButtons();
  }
  if (MusicManager* music = MusicManager::Main()) music->PlayCategory(MusicManager::eCategory::MainMenu);
}

void GameStateMainMenu::OnFocusEnd() {
  if (mainMenuController) mainMenuController->gameObject()->SetActive(false);
}

void GameStateMainMenu::ClearDynamicUI() {
  eng::GameObject* root = GameRoot::DynamicUI();
  if (!root) return;
  eng::Scene* sc = root->scene();
  // The loop runs over a copy, so destroying objects cannot disturb the list being walked.
  const std::vector<eng::GameObject*> children(root->children().begin(), root->children().end());
  for (auto* c : children)
    if (c->tag() != "DynamicUI") sc->Destroy(c);
  // The root itself goes too unless it carries the tag that spares its children.
  if (root->tag() != "DynamicUI") sc->Destroy(root);
}

}  // namespace game
