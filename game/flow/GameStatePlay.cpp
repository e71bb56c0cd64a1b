#include "game/world/MusicManager.h"
#include "game/flow/GameStatePlay.h"

#include "engine/core/GameObject.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/flow/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/EnemySpawner.h"
#include "game/combat/Health.h"
#include "game/ui/HUDController.h"
#include "game/ui/PauseController.h"

namespace game {

void GameStatePlay::Awake() {
  hudPanel = GetScenePanelByName(cPanelPlayName);
  howToPlayPanel = GetScenePanelByName(cPanelHowToPlayName);
}

namespace {
void ShowPausePanel(bool on) {
  if (PauseController* pause = GameRoot::PausePanel()) {
    pause->gameObject()->SetActive(on);
    if (on) pause->ActivateButtons(false);
  }
}
}  // namespace

void GameStatePlay::OnActiveStart() {
  if (hudPanel) hudPanel->SetActive(false);
  ShowPausePanel(false);
  if (Player* p = GameRoot::PlayerMain()) p->Reset();
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) s->ShutDown();
}

void GameStatePlay::OnFocusStart() {
  // Back from a screen over the run, the HUD's buttons slide back in; at the start it appears.
  if (hudPanel && hudPanel->activeInHierarchy()) {
    if (HUDController* hud = GameRoot::HUD()) hud->StartToShowButtons();
  } else if (hudPanel) {
    hudPanel->SetActive(true);
  }
  // The pause button belongs to the play modes (not to the tutorial).
  const eGameStateType kind = GetGameStateType();
  if (kind == eGameStateType::Challenge || kind == eGameStateType::Easy || kind == eGameStateType::Insanity)
    ShowPausePanel(true);
  if (MusicManager* music = MusicManager::Main()) music->PlayCategory(MusicManager::eCategory::GamePlay);
}

bool GameStatePlay::WantsColorPrompt() const {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner || TimeManager::Paused()) return false;
  if (spawner->ActiveDummiesCount() >= 1) return true;
  if (!GameStateManager::IsActive(eGameStateType::Easy) || spawner->ActiveEnemyCount() < 1) return false;
  const BrindleTweakables* tweaks = BrindleTweakables::Instance();
  Enemy* closest = spawner->GetClosestEnemy();
  return closest && tweaks && closest->GetDistanceToPlayerPctPlayArea() < tweaks->easyModePromptDistancePct;
}

void GameStatePlay::OnFocusUpdate() {
  if (!howToPlayPanel) return;
  const bool want = WantsColorPrompt();
  if (want && !howToPlayPanel->activeSelf())
    howToPlayPanel->SetActive(true);
  else if (!want && howToPlayPanel->activeSelf())
    howToPlayPanel->SetActive(false);
}

void GameStatePlay::OnFocusEnd() {
  // A living sheep keeps its score on screen over the round-complete screen; a dead one
  // clears the way for the game-over panel.
  if (HUDController* hud = GameRoot::HUD()) {
    Player* p = GameRoot::PlayerMain();
    const bool alive = !p || !p->health || p->health->number >= 1;
    hud->StartToHideButtons(alive ? std::vector<HUDElement>{HUDElement::Score} : std::vector<HUDElement>{});
  }
  ShowPausePanel(false);
}

void GameStatePlay::OnActiveEnd() {
  if (hudPanel) hudPanel->SetActive(false);
  ShowPausePanel(false);
}

}  // namespace game
