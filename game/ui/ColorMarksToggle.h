#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {
class UILabel;
}

namespace game {

// The "Colour marks" switch of the main menu and the pause panel: a click turns the marks
// on or off for every coloured thing and keeps the choice in the settings store.
class ColorMarksToggle : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  eng::Ref<eng::UILabel> label;
  std::string onText = "COLOR MARKS: ON";
  std::string offText = "COLOR MARKS: OFF";

  static void Describe(eng::FieldTable& f);
  void OnEnable() override { Refresh(); }
  void OnClick() override;
  void Refresh();
};

}  // namespace game
