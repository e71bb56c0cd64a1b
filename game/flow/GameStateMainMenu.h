#pragma once
#include <string>

#include "game/frame/GameStateBase.h"

namespace game {

class FadeController;
class MainMenuController;

// The main menu. Every time it gains the focus it tidies up after whatever came before:
// normal tween speed, no leftover floating texts, a fresh sheep, no wolves.
class GameStateMainMenu : public GameStateBase {
 public:
  static inline const std::string cPanelMenuName = "PanelMainMenu";
  eng::Ref<MainMenuController> mainMenuController;
  eng::Ref<FadeController> fade;

  void Awake() override;
  void OnFocusStart() override;
  void OnFocusEnd() override;
  static void ClearDynamicUI();
};

}  // namespace game
