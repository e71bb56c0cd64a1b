#include "game/flow/GameStateGameOver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Replays.h"
#include "engine/services/LocalGamesService.h"
#include "engine/platform/Input.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/UILabel.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/frame/Utilities.h"
#include "game/services/SocialServices.h"
#include "game/spawning/EnemySpawner.h"
#include "game/frame/FadeController.h"
#include "game/flow/GameOverController.h"
#include "game/flow/NameEntryController.h"
#include "game/ui/UIButtonMessage.h"
#include "game/world/BackgroundManager.h"
#include "game/world/CreatureManager.h"

namespace game {

void GameStateGameOver::Awake() {
  if (eng::GameObject* panel = GetScenePanelByName(cNameEntryPanelName))
    nameEntryController = panel->GetBehaviour<NameEntryController>();
}

// A null killer leaves the colour as it was, which is red unless something set it before.
void GameStateGameOver::SetKiller(Enemy* killer) {
  if (killer) SetKillerColor(killer->trueColor);
}

void GameStateGameOver::SetKillerColor(eng::Color color) {
  killerColor = color;
  GameRoot::killerColor() = color;
}

void GameStateGameOver::OnFocusStart() {
  // The sheep dies once: the focus coming back from a screen shown over this one must not
  // blow it up again, or the explosion's last steps (the darkness, the death music) would
  // outlive the game over and dim the screens after it.
  if (exploded_) return;
  exploded_ = true;
  if (Player* p = GameRoot::PlayerMain()) {
    // Seeded runs on two platforms are compared by this line.
    eng::Log::Info("[TRACE] Game over: score " + std::to_string(p->scores().Score()) + ", round " + std::to_string(p->scores().FurthestRound()) +
                   ", kills " + std::to_string(p->scores().Kills()));
    p->show().DoExplosion();
  }
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) s->KillAllEnemies();
  if (CreatureManager* creatures = CreatureManager::Main()) creatures->ClearCreatures();
  PennerTween::timeScale() = 1;
}

void GameStateGameOver::OnFocusUpdate() {
  // Back waits for the panel: leaving during the explosion would let its last steps (the
  // sheep hidden, the darkness, the death music) play over the next run.
  if (!uiShown_ || !eng::Input::GetKeyDown(eng::KeyEscape)) return;
  // Name entry's menu button takes Back itself, so the name and the score are kept first.
  if (nameEntryController && nameEntryController->gameObject()->activeInHierarchy()) return;
  BackToMainMenu(eGameStateType::MainMenu);
}

void GameStateGameOver::OnActiveEnd() {
  ++runAsked_;
  runToWatch_.clear();
  if (gameOverController) gameOverController->gameObject()->SetActive(false);
  if (nameEntryController) nameEntryController->gameObject()->SetActive(false);
  FadeController::HideAll();
}

void GameStateGameOver::ShowUI() {
  uiShown_ = true;
  FindRunToWatch();
  Player* player = GameRoot::PlayerMain();
  const int score = player ? player->scores().Score() : 0;
  eng::GameObject* easyPanel = GetScenePanelByName(cGameOverEasyPanelName);
  if (GameRoot::GetGameType() != eGameStateType::Easy) {
    if (eng::GameObject* panel = GetScenePanelByName(cGameOverPanelName))
      gameOverController = panel->GetBehaviour<GameOverController>();
    if (easyPanel) easyPanel->SetActive(false);
    if (gameOverController) gameOverController->gameObject()->SetActive(false);
    if (nameEntryController) {
      nameEntryController->gameObject()->SetActive(true);
      nameEntryController->UpdateScore(score, player ? player->scores().Kills() : 0, player ? player->scores().FurthestRound() : 0);
      nameEntryController->UpdateKillerColor(killerColor);
    }
    return;
  }
  gameOverController = easyPanel ? easyPanel->GetBehaviour<GameOverController>() : nullptr;
  if (gameOverController) gameOverController->gameObject()->SetActive(true);
  if (nameEntryController) nameEntryController->gameObject()->SetActive(false);
  if (!easyPanel) return;
  // Easy has no name entry: its score (already halved by the mode) goes to the Challenge
  // board under the name last entered, once, and the panel says so.
  if (score > 0 && !easySubmitted_ && SocialServices::IsUserAuthenticated()) {
    easySubmitted_ = true;
    SocialServices::SubmitHighScore(score, eGameStateType::Easy);
  }
  if (eng::GameObject* g = Utilities::FindInChildren(easyPanel, "ScoreLabel"))
    if (auto* label = g->GetBehaviour<eng::UILabel>())
      label->SetText(score <= 0 ? "Good try!\nMaybe play the tutorial?"
                                : "You got " + eng::FormatGrouped(score) + " points!\nGreat job!" +
                                      (easySubmitted_ ? "\n" + cEasyScoreDestination : std::string()));
  if (eng::GameObject* g = Utilities::FindInChildren(easyPanel, "PlayAgainButton")) {
    if (auto* label = g->GetBehaviourInChildren<eng::UILabel>(true)) label->SetText(score <= 0 ? "TUTORIAL" : "PLAY AGAIN");
    if (auto* message = g->GetBehaviour<UIButtonMessage>()) message->functionName = score <= 0 ? "PlayTutorial" : "PlayAgain";
  }
}

void GameStateGameOver::PlayAgain() {
  if (leaving_) return;
  // Set before the sequence starts, so a second press or Escape during the fade does nothing.
  leaving_ = true;
  StartSequence(PlayAgainSequence());
}

void GameStateGameOver::BackToMainMenu(eGameStateType kind) {
  // Shares the flag with PlayAgain, so whichever is asked for first wins.
  if (leaving_) return;
  leaving_ = true;
  StartSequence(LeaveSequence(kind));
}

eng::GameObject* GameStateGameOver::WatchButton() const {
  const std::string& panel = GameRoot::GetGameType() == eGameStateType::Easy ? cGameOverEasyPanelName : cNameEntryPanelName;
  eng::GameObject* p = GetScenePanelByName(panel);
  return p ? Utilities::FindInChildren(p, cWatchButtonName) : nullptr;
}

void GameStateGameOver::FindRunToWatch() {
  runToWatch_.clear();
  const int asked = ++runAsked_;
  for (const std::string& panel : {cNameEntryPanelName, cGameOverEasyPanelName})
    if (eng::GameObject* p = GetScenePanelByName(panel))
      if (eng::GameObject* b = Utilities::FindInChildren(p, cWatchButtonName)) b->SetActive(false);
  auto* store = dynamic_cast<eng::LocalGamesService*>(eng::GamesService::Active());
  if (!eng::Replays::CanWatch() || !store || !store->IsAuthenticated()) return;
  const std::string board = SocialServices::BoardForRun(GameRoot::GetGameType());
  store->LoadReplay(board, "last", [self = eng::Ref<GameStateGameOver>(this), asked](const eng::ServiceResult& r,
                                                                                     std::vector<uint8_t> bytes) {
    if (!self || self->runAsked_ != asked || !self->uiShown_ || self->leaving_ || !r.ok() || bytes.empty()) return;
    self->runToWatch_ = std::move(bytes);
    if (eng::GameObject* b = self->WatchButton()) b->SetActive(true);
  });
}

void GameStateGameOver::WatchRun() {
  if (leaving_ || runToWatch_.empty()) return;
  std::string error;
  if (!eng::Replays::Watch(runToWatch_, {}, &error)) eng::Log::Warning("GameStateGameOver:WatchRun: " + error);
}

void GameStateGameOver::DisplayHighScores() { SocialServices::ShowLeaderboardsUI(GameRoot::LastGameTypePlayed(), true); }

void GameStateGameOver::DisplayAchievements() { SocialServices::ShowAchievementsUI(); }

eng::Sequence GameStateGameOver::FadeOutUI() {
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) s->ShutDown();
  std::vector<eng::Ref<PennerTween>> tweens;
  for (eng::Behaviour* owner : {static_cast<eng::Behaviour*>(gameOverController.get()),
                                static_cast<eng::Behaviour*>(nameEntryController.get())}) {
    if (!owner) continue;
    for (PennerTween* t : owner->gameObject()->GetBehavioursInChildren<PennerTween>(false)) {
      t->ActivateReverse();
      tweens.emplace_back(t);
    }
  }
  for (;;) {
    bool running = false;
    for (auto& t : tweens)
      if (t && t->isActive()) running = true;
    co_await eng::NextFrame{};
    if (!running) break;
  }
  // Outside Insanity the start background comes back before the sheep fades in again.
  if (BackgroundManager* bg = BackgroundManager::Main(); bg && !GameStateManager::IsActive(eGameStateType::Insanity)) {
    bg->SwitchToWithFade(bg->normalStartLevel, 0);
    while (bg->isSwitching) co_await eng::NextFrame{};
  }
  Player* player = GameRoot::PlayerMain();
  if (player) {
    player->ResetColorSliders();
    player->Update();
    player->show().FadeIn();
    while (player->show().IsFadingIn()) co_await eng::NextFrame{};
    player->Reset(true);
  }
}

eng::Sequence GameStateGameOver::PlayAgainSequence() {
  co_await FadeOutUI();
  GameStateManager::PopAll();
  if (!GameStateManager::GetTypeFromEnum(GameRoot::LastGameTypePlayed())) co_return;
  auto* round = dynamic_cast<GameStateNextRound*>(GameStateManager::CreateGameState(eGameStateType::NextRound));
  // Set before the push, so the next-round state already has it when it starts.
  if (round) round->showInfoFirst = false;
  GameStateManager::PushGameStateList({round, GameStateManager::CreateGameState(GameRoot::LastGameTypePlayed())});
}

eng::Sequence GameStateGameOver::LeaveSequence(eGameStateType kind) {
  co_await FadeOutUI();
  GameStateManager::PopAll();
  // A screen this build lacks (the tutorial) falls back to the menu rather than nothing.
  GameStateManager::PopAndPushGameState(GameStateManager::GetTypeFromEnum(kind) ? kind : eGameStateType::MainMenu);
}

}  // namespace game
