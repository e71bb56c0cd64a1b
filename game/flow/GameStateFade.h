#pragma once
#include "game/frame/GameStateBase.h"

namespace game {

class FadeController;

// Fades the screen overlay and leaves once the fade is done. The pusher sets the fields
// before the state gains the focus.
class GameStateFade : public GameStateBase {
 public:
  float targetOpacity = 0;
  float time = 0;
  bool useRealTime = false;
  eng::Ref<FadeController> fadeController;

  void Awake() override;
  void OnFocusStart() override;
  void OnFocusUpdate() override;
};

}  // namespace game
