#pragma once
#include <string>

#include "game/frame/GameStateBase.h"

namespace game {

class PennerTween;
class StartButtonController;

// The tap-to-start screen. A tap is taken only once the title has slid in; the menu comes
// once it has slid out. Back quits.
class GameStateTitle : public GameStateBase {
 public:
  static inline const std::string cPanelName = "PanelTitle";
  static inline const std::string cPanelVignetteName = "PanelVignette";
  eng::Ref<eng::GameObject> panel;
  eng::Ref<StartButtonController> tapScreen;
  eng::Ref<PennerTween> tween;
  bool isExiting = false;
  eng::Ref<eng::GameObject> vignettePanel;

  void Awake() override;
  void OnFocusStart() override;
  void OnFocusUpdate() override;
  void OnFocusEnd() override;
  void Exit();
};

}  // namespace game
