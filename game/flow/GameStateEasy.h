#pragma once
#include "game/flow/GameStatePlay.h"

namespace game {

// A run of the Easy difficulty: gentler encounters, and wolves that ease off near the sheep.
class GameStateEasy : public GameStatePlay {
 public:
  void OnActiveStart() override;
};

}  // namespace game
