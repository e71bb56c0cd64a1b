#pragma once
#include <string>

#include "game/frame/GameStateBase.h"

namespace game {

class HowToPlayController;

// Base of the play modes: the HUD panel, the colour prompt, and the reset of the sheep and
// the spawner when a run starts.
class GameStatePlay : public GameStateBase {
 public:
  static inline const std::string cPanelPlayName = "PanelPlay";
  static inline const std::string cPanelHowToPlayName = "PanelHowToPlay";

  eng::Ref<eng::GameObject> hudPanel;
  eng::Ref<eng::GameObject> howToPlayPanel;
  eng::Ref<HowToPlayController> howToPlayController;

  void Awake() override;
  void OnActiveStart() override;
  void OnFocusStart() override;
  void OnFocusUpdate() override;
  void OnFocusEnd() override;
  void OnActiveEnd() override;
  bool IsPlay() const override { return true; }

 protected:
  // Whether the colour prompt should be up this frame.
  bool WantsColorPrompt() const;
  static bool PlayerHoldsRainbowBeam();
};

}  // namespace game
