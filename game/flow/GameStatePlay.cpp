#include "game/flow/GameStatePlay.h"

#include "engine/core/GameObject.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/flow/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void GameStatePlay::Awake() {
  hudPanel = GetScenePanelByName(cPanelPlayName);
  howToPlayPanel = GetScenePanelByName(cPanelHowToPlayName);
}

void GameStatePlay::OnActiveStart() {
  if (hudPanel) hudPanel->SetActive(false);
  if (Player* p = GameRoot::PlayerMain()) p->Reset();
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) s->ShutDown();
}

void GameStatePlay::OnFocusStart() {
  if (hudPanel && !hudPanel->activeInHierarchy()) hudPanel->SetActive(true);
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

void GameStatePlay::OnActiveEnd() {
  if (hudPanel) hudPanel->SetActive(false);
}

}  // namespace game
