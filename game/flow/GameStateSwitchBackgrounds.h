#pragma once
#include "game/frame/GameStateBase.h"

namespace game {

// Holds the run while the background changes after a round; leaves in the first frame in
// which no switch runs.
class GameStateSwitchBackgrounds : public GameStateBase {
 public:
  void OnFocusStart() override;
  void OnFocusUpdate() override;
};

}  // namespace game
