#include "game/ui/ArcadeCompleteController.h"

#include "engine/render/TextFormat.h"

#include <string>

#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"

namespace game {

void ArcadeCompleteController::Describe(eng::FieldTable& f) {
  f.Behaviour("doneButton", &ArcadeCompleteController::doneButton, "UIButton");
  f.Behaviour("scoreLabel", &ArcadeCompleteController::scoreLabel, "UILabel");
  f.Behaviour("killsLabel", &ArcadeCompleteController::killsLabel, "UILabel");
  f.Behaviour("bestStreakLabel", &ArcadeCompleteController::bestStreakLabel, "UILabel");
}

void ArcadeCompleteController::UpdateScore(int score, int kills, int bestStreak) {
  if (scoreLabel) scoreLabel->SetText("Score: " + eng::FormatGrouped(score));
  if (killsLabel) killsLabel->SetText("Kills: " + eng::FormatGrouped(kills));
  if (bestStreakLabel) bestStreakLabel->SetText("Best streak: " + std::to_string(bestStreak));
}

}  // namespace game
