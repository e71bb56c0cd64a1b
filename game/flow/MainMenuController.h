#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/frame/eGameStateType.h"
#include "game/ui/UIMessageReceiver.h"

namespace eng {
class UIButton;
}

namespace game {

class PennerTween;
class VignetteController;

// The main menu: play, tutorial, practice, scores, back and quit. A choice slides the menu
// out and the state changes in the first frame after the slide.
class MainMenuController : public eng::Behaviour, public UIMessageReceiver {
 public:
  std::vector<eng::Ref<eng::UIButton>> buttons;
  eng::Ref<eng::GameObject> buttonRoot;
  eng::Ref<eng::GameObject> socialRoot;
  eng::Vec3 buttonRootOriginalPosition, socialRootOriginalPosition;
  eGameStateType gameTypeSelected = eGameStateType::None;
  eng::Ref<PennerTween> tween;
  eng::Ref<VignetteController> vignetteController;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Update() override;
  bool OnMessage(const std::string& message) override;

  void OnClickPlay();
  void OnClickTutorial();
  void OnClickPractice();
  void OnClickBack();
  void OnClickScores();
  void OnClickAwards();
  void Quit();
  void SlideInButtons();
  void SlideOutButtons();
  void ResetButtons();

 private:
  void EnableButtons(bool on);
};

}  // namespace game
