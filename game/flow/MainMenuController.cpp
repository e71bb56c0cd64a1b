#include "game/flow/MainMenuController.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/UIButton.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/services/SocialServices.h"
#include "game/ui/VignetteController.h"

namespace game {

void MainMenuController::Describe(eng::FieldTable& f) {
  f.Object("buttonRoot", &MainMenuController::buttonRoot);
  f.Object("socialRoot", &MainMenuController::socialRoot);
  f.Behaviour("vignetteController", &MainMenuController::vignetteController, "VignetteController");
}

void MainMenuController::Awake() {
  gameTypeSelected = eGameStateType::None;
  if (buttonRoot) {
    buttonRootOriginalPosition = buttonRoot->localPosition();
    for (auto* b : buttonRoot->GetBehavioursInChildren<eng::UIButton>(true)) buttons.emplace_back(b);
  }
  if (socialRoot) socialRootOriginalPosition = socialRoot->localPosition();
}

bool MainMenuController::OnMessage(const std::string& m) {
  if (m == "OnClickPlay") OnClickPlay();
  else if (m == "OnClickTutorial") OnClickTutorial();
  else if (m == "OnClickPractice") OnClickPractice();
  else if (m == "OnClickBack") OnClickBack();
  else if (m == "OnClickScores") OnClickScores();
  else if (m == "OnClickAwards") OnClickAwards();
  else if (m == "Quit") Quit();
  else return false;
  return true;
}

void MainMenuController::OnClickPlay() {
  gameTypeSelected = eGameStateType::ChallengeOptions;
  SlideOutButtons();
}

void MainMenuController::OnClickTutorial() {
  gameTypeSelected = eGameStateType::HowToPlay;
  SlideOutButtons();
}

void MainMenuController::OnClickPractice() {
  gameTypeSelected = eGameStateType::Practice;
  SlideOutButtons();
}

void MainMenuController::OnClickBack() {
  gameTypeSelected = eGameStateType::Title;
  SlideOutButtons();
}

void MainMenuController::OnClickScores() { SocialServices::ShowLeaderboardsUI(GameRoot::LastGameTypePlayed(), false); }

// The achievements are reachable without a run lost first.
void MainMenuController::OnClickAwards() { SocialServices::ShowAchievementsUI(); }

void MainMenuController::Quit() { eng::Application::Quit(); }

void MainMenuController::EnableButtons(bool on) {
  for (auto& b : buttons)
    if (b) b->SetIsEnabled(on);
}

void MainMenuController::ResetButtons() {
  if (buttonRoot) buttonRoot->SetLocalPosition(buttonRootOriginalPosition);
  if (socialRoot) socialRoot->SetLocalPosition(socialRootOriginalPosition);
  gameTypeSelected = eGameStateType::None;
}

void MainMenuController::SlideInButtons() {
  EnableButtons(false);
  for (auto* t : gameObject()->GetBehavioursInChildren<PennerTween>(true)) {
    t->Activate();
    tween = t;
  }
  if (vignetteController && tween) vignetteController->FadeIn(tween->Options().duration, false, -1);
}

void MainMenuController::SlideOutButtons() {
  EnableButtons(false);
  for (auto* t : gameObject()->GetBehavioursInChildren<PennerTween>(true)) {
    t->ActivateReverse();
    tween = t;
  }
  if (gameTypeSelected == eGameStateType::Title || gameTypeSelected == eGameStateType::ChallengeOptions) return;
  if (vignetteController) {
    if (tween) vignetteController->FadeOut(tween->Options().duration, false);
  } else {
    eng::Log::Error("MainMenuController:SlideOutButtons: we don't have a reference to the VignetteController.");
  }
}

void MainMenuController::Update() {
  if (tween && tween->isActive()) return;
  if (eng::Input::GetKeyDown(eng::KeyEscape)) {
    gameTypeSelected = eGameStateType::Title;
    SlideOutButtons();
  }
  if (gameTypeSelected == eGameStateType::None) {
    EnableButtons(true);
    return;
  }
  const eGameStateType next = gameTypeSelected;
  if (next == eGameStateType::Challenge || next == eGameStateType::Insanity || next == eGameStateType::Easy) {
    GameStateManager::PopAll();
    auto* round = dynamic_cast<GameStateNextRound*>(GameStateManager::CreateGameState(eGameStateType::NextRound));
    if (round) round->showInfoFirst = false;
    GameStateManager::PushGameStateList({round, GameStateManager::CreateGameState(next)});
  } else if (GameStateManager::GetTypeFromEnum(next)) {
    GameStateManager::PopAndPushGameState(next);
  } else {
    // A screen this build does not have: the menu comes back instead of an empty stack.
    ResetButtons();
    SlideInButtons();
  }
}

}  // namespace game
