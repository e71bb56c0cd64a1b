#pragma once
#include <string>

#include "engine/core/Sequence.h"
#include "game/flow/GameStateBase.h"

namespace game {

// Between two rounds, and at the start of a run (without the presentation). Until the
// round-complete screen exists the state has no controller and leaves by itself.
class GameStateNextRound : public GameStateBase {
 public:
  static inline const std::string cPanelName = "PanelNextRound";
  bool showInfoFirst = true;

  void OnFocusStart() override;

 private:
  eng::Sequence ScoringSequence();
};

}  // namespace game
