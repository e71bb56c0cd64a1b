#include "game/flow/SubmitNameButtonController.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/UIButton.h"
#include "game/flow/NameEntryController.h"

namespace game {

void SubmitNameButtonController::Describe(eng::FieldTable& f) {
  f.Enum("submitScoreResult", &SubmitNameButtonController::submitScoreResult,
         {"GoToScores", "PlayAgain", "MainMenu", "GoToAchievements"});
  f.Behaviour("nameEntryController", &SubmitNameButtonController::nameEntryController, "NameEntryController");
}

void SubmitNameButtonController::OnClick() {
  auto* button = gameObject()->GetBehaviour<eng::UIButton>();
  if (!button || !button->isEnabled || !button->enabled()) return;
  if (nameEntryController) nameEntryController->OnSubmit(submitScoreResult);
}

void SubmitNameButtonController::Update() {
  // Back leaves for the menu, as everywhere else; the click still submits the score.
  if (submitScoreResult == SubmitScoreResult::MainMenu && eng::Input::GetKeyDown(eng::KeyEscape)) OnClick();
}

}  // namespace game
