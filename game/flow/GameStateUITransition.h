#pragma once
#include "game/frame/GameStateBase.h"

namespace game {

class PennerTween;

// Holds the focus while a UI tween runs; leaves once the watched tween is gone.
class GameStateUITransition : public GameStateBase {
 public:
  eng::Ref<PennerTween> tweenToWatch;

  void OnFocusUpdate() override;
};

}  // namespace game
