#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"
#include "game/frame/eGameStateType.h"

namespace game {

// A button of the tutorial's completion panel: back to the main menu, or on to a Challenge
// game. Either way the tutorial counts as completed. The menu button also answers Back.
class HowToPlayCompleteButton : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  eGameStateType returnState = eGameStateType::MainMenu;  // MainMenu: the menu; anything else: play

  static void Describe(eng::FieldTable& f);
  void Update() override;
  void OnClick() override;
};

}  // namespace game
