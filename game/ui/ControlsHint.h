#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class UILabel;
}

namespace game {

// The play screen's line that names the controls of whatever the player last used: the
// keys at the keyboard, the pad's buttons on a pad, the two clicks with the mouse (and,
// once a colour is held, what to click next). A touch player sees nothing: the buttons
// speak for themselves under a finger.
class ControlsHint : public eng::Behaviour {
 public:
  eng::Ref<eng::UILabel> label;
  std::string keysText = "KEYS: 1 2 3 RED  4 5 6 GREEN  7 8 9 BLUE (OFF, DARK, BRIGHT)  SPACE FIRES  Q TAKES ITEM  E USES IT";
  std::string padText =
      "PAD: HOLD X RED, Y GREEN OR B BLUE WITH LB DARK OR RB BRIGHT  A FIRES  BACK RESETS  DOWN TAKES ITEM  UP USES IT  START PAUSES";
  std::string mouseText = "CLICK A COLOR BUTTON, THEN DARK OR BRIGHT; CLICK TUFTON TO FIRE";
  std::string mouseHeldText = "NOW CLICK DARK OR BRIGHT FOR THE HELD COLOR (CLICK IT AGAIN TO LET GO)";

  static void Describe(eng::FieldTable& f);
  void Update() override;
  // What it shows now (empty for touch).
  const std::string& text() const { return shown_; }

 private:
  std::string shown_;
};

}  // namespace game
