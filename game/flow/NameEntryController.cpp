#include "game/flow/NameEntryController.h"

#include "engine/render/TextFormat.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "game/color/ColorMap.h"
#include "game/combat/Player.h"
#include "game/flow/GameStateGameOver.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/services/SocialServices.h"

namespace game {

void NameEntryController::Describe(eng::FieldTable& f) {
  f.Behaviour("inputField", &NameEntryController::inputField, "UIInput");
  f.Behaviours("submitButtons", &NameEntryController::submitButtons, "UIButton");
  f.Behaviour("reportLabel", &NameEntryController::reportLabel, "UILabel");
  f.Behaviour("scoreLabel", &NameEntryController::scoreLabel, "UILabel");
  f.Behaviour("killerReportLabel", &NameEntryController::killerReportLabel, "UILabel");
  f.Behaviour("achievementsButton", &NameEntryController::achievementsButton, "UIButton");
}

void NameEntryController::OnEnable() {
  buttonPressed = false;
  // The name kept from last time, ready to confirm or change.
  if (inputField) {
    inputField->maxChars = static_cast<int>(SocialServices::cMaxPlayerNameLength);
    inputField->SetText(SocialServices::PlayerName());
  }
}

void NameEntryController::UpdateScore(int score, int, int) {
  // The report reads the sheep itself; the counts passed in are not needed.
  if (scoreLabel) scoreLabel->SetText("You got " + eng::FormatGrouped(score) + " points!");
  if (reportLabel) reportLabel->SetText(GameRoot::GetScoreReportString());
}

void NameEntryController::UpdateKillerColor(eng::Color killerColor) {
  if (!killerReportLabel) return;
  const ColorMap* map = GameRoot::ColorMapping();
  const ColorPair* pair = map ? map->FindColorPairByInputColor(killerColor) : nullptr;
  if (!pair) {
    killerReportLabel->SetText("");
    return;
  }
  const ColorMap::Formula f = ColorMap::GetFormulaForColor(*pair);
  killerReportLabel->SetText(f.componentsUsed > 1 ? "Tip: " + f.formula : "");
}

void NameEntryController::OnSubmit(SubmitScoreResult result) {
  // The typed name signs the score, so it is kept first; the score goes on every press.
  if (inputField) SocialServices::SetPlayerName(inputField->text);
  Player* player = GameRoot::PlayerMain();
  SocialServices::SubmitHighScore(player ? player->scores().Score() : 0, GameRoot::LastGameTypePlayed());
  GameStateGameOver* over = GameStateManager::GetActiveGameState<GameStateGameOver>();
  switch (result) {
    case SubmitScoreResult::GoToScores:
      if (over) over->DisplayHighScores();
      break;
    case SubmitScoreResult::PlayAgain:
      if (buttonPressed) break;
      buttonPressed = true;
      if (over) over->PlayAgain();
      break;
    case SubmitScoreResult::MainMenu:
      if (buttonPressed) break;
      buttonPressed = true;
      if (over) over->BackToMainMenu(eGameStateType::MainMenu);
      break;
    case SubmitScoreResult::GoToAchievements:
      if (over) over->DisplayAchievements();
      break;
  }
}

}  // namespace game
