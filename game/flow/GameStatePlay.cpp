#include "game/flow/GameStatePlay.h"

#include "engine/core/GameObject.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "engine/core/Random.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"
#include "game/services/Achievements.h"
#include "game/frame/TimeManager.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/EnemySpawner.h"
#include "game/color/ColorMap.h"
#include "game/combat/Health.h"
#include "game/frame/Utilities.h"
#include "game/combat/ItemBase.h"
#include "game/ui/HowToPlayController.h"
#include "game/ui/HUDController.h"
#include "game/ui/PauseController.h"
#include "game/world/MusicManager.h"
#include "game/world/CreatureManager.h"

namespace game {

void GameStatePlay::Awake() {
  hudPanel = GetScenePanelByName(cPanelPlayName);
  howToPlayPanel = GetScenePanelByName(cPanelHowToPlayName);
  if (eng::GameObject* ui = GameRoot::UIRootObject()) {
    const auto found = ui->GetBehavioursInChildren<HowToPlayController>(true);
    if (!found.empty()) howToPlayController = found.front();
  }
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
  const eGameStateType kind = GetGameStateType();
  if (kind == eGameStateType::Challenge || kind == eGameStateType::Easy || kind == eGameStateType::Insanity) {
    // A run is its seed, its start conditions and its commands, however the player came to
    // it (from the menus, again after a game over, or straight from the command line).
    eng::Random::Seed(GameRoot::Seed());
    Utilities::SeedOwnGenerators(GameRoot::Seed());
    PlayCommands::BeginRun(static_cast<int>(kind));
  }
  Achievements::ResetPerPlaythroughStats();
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
  // The rainbow beam hits every colour: there is nothing to mix while it is in hand.
  if (PlayerHoldsRainbowBeam()) return false;
  const BrindleTweakables* tweaks = BrindleTweakables::Instance();
  Enemy* closest = spawner->GetClosestEnemy();
  return closest && tweaks && closest->GetDistanceToPlayerPctPlayArea() < tweaks->easyModePromptDistancePct;
}

bool GameStatePlay::PlayerHoldsRainbowBeam() {
  Player* p = GameRoot::PlayerMain();
  ItemBase* active = p ? p->inventory().activeItem() : nullptr;
  return active && active->itemType() == ItemType::RainbowBeam;
}

void GameStatePlay::OnFocusUpdate() {
  if (!howToPlayPanel) return;
  if (!WantsColorPrompt()) {
    if (howToPlayPanel->activeSelf()) howToPlayPanel->SetActive(false);
    return;
  }
  HUDController* hud = GameRoot::HUD();
  // The prompt waits for the HUD to finish sliding in, so the two do not jostle.
  if (!howToPlayPanel->activeSelf() && !(hud && Utilities::AreTweensActive(hud->gameObject())))
    howToPlayPanel->SetActive(true);
  if (hud) hud->UpdateMultiplier(0);
  HowToPlayController* prompt = howToPlayController.get();
  if (!prompt) return;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  Enemy* closest = spawner ? spawner->GetClosestEnemy() : nullptr;
  const ColorMap* palette = ColorMap::Instance();
  const ColorPair* pair = closest && palette ? palette->FindColorPairByInputColor(closest->TrueColor()) : nullptr;
  if (!pair) {
    prompt->ShowNothing();
    return;
  }
  prompt->UpdateText(GameRoot::PlayerMain(), *pair);
}

void GameStatePlay::OnFocusEnd() {
  // A living sheep keeps its score on screen over the round-complete screen; a dead one
  // clears the way for the game-over panel.
  if (HUDController* hud = GameRoot::HUD()) {
    Player* p = GameRoot::PlayerMain();
    const bool alive = !p || !p->health() || p->health()->number >= 1;
    hud->StartToHideButtons(alive ? std::vector<HUDElement>{HUDElement::Score} : std::vector<HUDElement>{});
  }
  ShowPausePanel(false);
  if (howToPlayController) howToPlayController->gameObject()->SetActive(false);
}

void GameStatePlay::OnActiveEnd() {
  if (CreatureManager* creatures = CreatureManager::Main()) creatures->ClearCreatures();
  if (hudPanel) hudPanel->SetActive(false);
  ShowPausePanel(false);
}

}  // namespace game
