#include "game/frame/eGameStateType.h"

#include <ostream>

namespace game {

namespace {
constexpr eGameStateType kAll[] = {
    eGameStateType::Play,         eGameStateType::Title,          eGameStateType::GameOver,
    eGameStateType::NextRound,    eGameStateType::MainMenu,       eGameStateType::Challenge,
    eGameStateType::ChallengeOptions, eGameStateType::Fade,       eGameStateType::ArcadeComplete,
    eGameStateType::HowToPlay,    eGameStateType::UITransition,   eGameStateType::SwitchBackgrounds,
    eGameStateType::Practice,     eGameStateType::Insanity,       eGameStateType::Easy,
};
}

const char* ToString(eGameStateType type) {
  switch (type) {
    case eGameStateType::None: return "None";
    case eGameStateType::Play: return "Play";
    case eGameStateType::Title: return "Title";
    case eGameStateType::GameOver: return "GameOver";
    case eGameStateType::NextRound: return "NextRound";
    case eGameStateType::MainMenu: return "MainMenu";
    case eGameStateType::Challenge: return "Challenge";
    case eGameStateType::ChallengeOptions: return "ChallengeOptions";
    case eGameStateType::Fade: return "Fade";
    case eGameStateType::ArcadeComplete: return "ArcadeComplete";
    case eGameStateType::HowToPlay: return "HowToPlay";
    case eGameStateType::UITransition: return "UITransition";
    case eGameStateType::SwitchBackgrounds: return "SwitchBackgrounds";
    case eGameStateType::Practice: return "Practice";
    case eGameStateType::Insanity: return "Insanity";
    case eGameStateType::Easy: return "Easy";
  }
  return "Unknown";
}

const eGameStateType* AllGameStateTypes(int& count) {
  count = static_cast<int>(sizeof kAll / sizeof kAll[0]);
  return kAll;
}

bool GameStateTypeFromString(const std::string& name, eGameStateType& out) {
  if (name == "None") {
    out = eGameStateType::None;
    return true;
  }
  for (auto t : kAll)
    if (name == ToString(t)) {
      out = t;
      return true;
    }
  return false;
}

std::ostream& operator<<(std::ostream& os, eGameStateType type) { return os << ToString(type); }

}  // namespace game
