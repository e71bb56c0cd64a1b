#pragma once
#include "game/flow/GameStateBase.h"

namespace game {

// Holds the run while the background changes after a round; leaves as soon as no switch runs.
class GameStateSwitchBackgrounds : public GameStateBase {
 public:
  void OnFocusUpdate() override;
};

}  // namespace game
