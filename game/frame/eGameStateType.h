#pragma once
#include <iosfwd>
#include <string>

namespace game {

// The kinds of game state. There is no value 10.
enum class eGameStateType : int {
  None = 0,
  Play = 1,
  Title = 2,
  GameOver = 3,
  NextRound = 4,
  MainMenu = 5,
  Challenge = 6,
  ChallengeOptions = 7,
  Fade = 8,
  ArcadeComplete = 9,
  HowToPlay = 11,
  UITransition = 12,
  SwitchBackgrounds = 13,
  Practice = 14,
  Insanity = 15,
  Easy = 16,
};

const char* ToString(eGameStateType type);
// Logs and test names show a kind by its name.
std::ostream& operator<<(std::ostream& os, eGameStateType type);
// Every kind except None, in value order.
const eGameStateType* AllGameStateTypes(int& count);
bool GameStateTypeFromString(const std::string& name, eGameStateType& out);

}  // namespace game
