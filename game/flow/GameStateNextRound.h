#pragma once
#include <string>

#include "engine/core/Sequence.h"
#include "game/frame/GameStateBase.h"

namespace game {

class NextRoundController;

// Between two rounds: the round-complete screen. At the start of a run it is pushed with
// showInfoFirst false and leaves a frame later without showing anything.
class GameStateNextRound : public GameStateBase {
 public:
  static inline const std::string cPanelName = "PanelNextRound";
  eng::Ref<NextRoundController> controller;
  bool showInfoFirst = true;

  void Awake() override;
  void OnFocusStart() override;
  void OnFocusUpdate() override;
  void OnFocusEnd() override;

 private:
  eng::Sequence ScoringSequence();
};

}  // namespace game
