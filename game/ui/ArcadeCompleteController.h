#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class UIButton;
class UILabel;
}  // namespace eng

namespace game {

// The arcade-complete panel: score, kills and best streak in plain numbers.
class ArcadeCompleteController : public eng::Behaviour {
 public:
  eng::Ref<eng::UIButton> doneButton;
  eng::Ref<eng::UILabel> scoreLabel, killsLabel, bestStreakLabel;

  static void Describe(eng::FieldTable& f);
  void UpdateScore(int score, int kills, int bestStreak);
};

}  // namespace game
