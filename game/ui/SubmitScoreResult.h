#pragma once

namespace game {

// What a name-entry button does once the score has gone to the games service.
enum class SubmitScoreResult : int {
  GoToScores = 0,
  PlayAgain = 1,
  MainMenu = 2,
  GoToAchievements = 3,
};

}  // namespace game
