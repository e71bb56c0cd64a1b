#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/ui/SubmitScoreResult.h"

namespace eng {
class UIInput;
class UILabel;
class UIButton;
}  // namespace eng

namespace game {

// The end-of-run panel of Challenge and Insanity: the score, a report of the run and, for
// a mixed killer colour, a tip with its formula. Its buttons leave once per showing.
class NameEntryController : public eng::Behaviour {
 public:
  eng::Ref<eng::UIInput> inputField;
  std::vector<eng::Ref<eng::UIButton>> submitButtons;
  eng::Ref<eng::UILabel> reportLabel;
  eng::Ref<eng::UILabel> scoreLabel;
  eng::Ref<eng::UILabel> killerReportLabel;
  eng::Ref<eng::UIButton> achievementsButton;
  bool buttonPressed = false;

  static void Describe(eng::FieldTable& f);
  void OnEnable() override;

  void UpdateScore(int score, int kills, int furthestRound);
  void UpdateKillerColor(eng::Color killerColor);
  void OnSubmit(SubmitScoreResult result);
};

}  // namespace game
