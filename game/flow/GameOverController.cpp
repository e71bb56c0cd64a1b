#include "game/flow/GameOverController.h"

#include "game/flow/GameStateGameOver.h"
#include "game/frame/GameStateManager.h"

namespace game {

namespace {
GameStateGameOver* FocusedGameOver() { return dynamic_cast<GameStateGameOver*>(GameStateManager::GetFocusedGameState()); }
}  // namespace

bool GameOverController::OnMessage(const std::string& m) {
  if (m == "PlayAgain") PlayAgain();
  else if (m == "BackToMainMenu") BackToMainMenu();
  else if (m == "PlayTutorial") PlayTutorial();
  else if (m == "WatchRun") WatchRun();
  else return false;
  return true;
}

void GameOverController::PlayAgain() {
  if (auto* over = FocusedGameOver()) over->PlayAgain();
}

void GameOverController::BackToMainMenu() {
  if (auto* over = FocusedGameOver()) over->BackToMainMenu(eGameStateType::MainMenu);
}

void GameOverController::WatchRun() {
  if (auto* over = FocusedGameOver()) over->WatchRun();
}

void GameOverController::PlayTutorial() {
  if (auto* over = FocusedGameOver()) over->BackToMainMenu(eGameStateType::HowToPlay);
}

}  // namespace game
