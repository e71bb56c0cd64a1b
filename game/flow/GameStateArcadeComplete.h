#pragma once
#include <string>

#include "game/frame/GameStateBase.h"

namespace game {

class ArcadeCompleteController;

// Shows the run's totals with time held still while it has the focus.
class GameStateArcadeComplete : public GameStateBase {
 public:
  static inline const std::string cPanelName = "PanelArcadeComplete";
  eng::Ref<ArcadeCompleteController> controller;

  void Awake() override;
  void OnFocusStart() override;
  void OnFocusEnd() override;
};

}  // namespace game
