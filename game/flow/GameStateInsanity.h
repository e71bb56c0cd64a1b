#pragma once
#include "game/flow/GameStatePlay.h"

namespace game {

// A run of the Insanity difficulty: no practice wolves, faster everything.
class GameStateInsanity : public GameStatePlay {
 public:
  void OnActiveStart() override;
};

}  // namespace game
