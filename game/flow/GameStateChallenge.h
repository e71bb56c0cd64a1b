#pragma once
#include "game/flow/GameStatePlay.h"

namespace game {

// A run of the Challenge difficulty: the full ramp, then its loop.
class GameStateChallenge : public GameStatePlay {
 public:
  void OnActiveStart() override;
};

}  // namespace game
