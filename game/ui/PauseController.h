#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class UICollider;
}

namespace game {

class UIButtonDelegate;
class VignetteController;

// The pause button during play and the pause menu (continue, main menu, sound). Pausing
// freezes game time, dims the screen and slides the HUD away; the Back and Menu keys and
// losing the window's focus pause too.
class PauseController : public eng::Behaviour {
 public:
  eng::Ref<UIButtonDelegate> pauseButton;
  eng::Ref<UIButtonDelegate> continueButton;
  eng::Ref<UIButtonDelegate> mainMenuButton;
  eng::Ref<eng::GameObject> volumeButton;
  std::vector<eng::Ref<eng::GameObject>> whenPausedAnchors;
  eng::Ref<VignetteController> vignetteController;
  eng::Ref<eng::UICollider> pauseCollider;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void OnPause() { OnPause(true); }
  void OnPause(bool canReshowHUD);
  void OnMainMenu();
  void ActivateButtons(bool activate);

  bool isTransitioningToPause() const { return transitioning_; }
  // The player has left the pause menu and the game waits for the HUD to come back.
  bool isUnpausing() const { return transitioning_ && unpausing_; }
  void SetIsTransitioningToPause(bool on);

  int SubscribePauseStateChange(std::function<void(bool)> callback);
  void UnsubscribePauseStateChange(int token);
  void FireOnPauseStateChange(bool paused);

  // Window focus and system pause: a lost focus pauses a running game (during a background
  // switch, as soon as the switch ends).
  void OnApplicationFocus(bool focused);
  void OnApplicationPause(bool paused);

 private:
  eng::Sequence PauseTransition(bool canReshowHUD);
  eng::Sequence MainMenuSequence();
  void ClearButtonHandlers();
  // The player's pause or resume (key, button), and the window's: issued as commands.
  void AskPause();
  void SystemPause();
  void TakeSystemPause();
  static constexpr uint32_t cPauseKeepingHUD = 0, cPauseReshowingHUD = 1, cSystemPause = 2;
  static bool SwitchHoldsGameTime();
  bool transitioning_ = false;
  bool pauseWhenSwitchEnds_ = false;
  bool unpausing_ = false;
  int pauseToken_ = 0, continueToken_ = 0, mainMenuToken_ = 0;
  std::vector<std::pair<int, std::function<void(bool)>>> onPauseStateChange_;
  int nextToken_ = 1;
  size_t focusHook_ = 0, pauseHook_ = 0;
  bool hooked_ = false;
};

}  // namespace game
