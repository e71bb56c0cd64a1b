#pragma once
#include <string>

#include "game/frame/GameStateBase.h"

namespace game {

// The difficulty picker's state: shows its panel while it has the focus.
class GameStateChallengeOptions : public GameStateBase {
 public:
  static inline const std::string cPanelName = "PanelChallengeOptions";
  eng::Ref<eng::GameObject> panel;

  void Awake() override { panel = GetScenePanelByName(cPanelName); }
  void OnActiveStart() override;
  void OnFocusStart() override;
  void OnFocusEnd() override;
};

}  // namespace game
