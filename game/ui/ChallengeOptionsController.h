#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "game/flow/eGameStateType.h"
#include "game/ui/UIMessageReceiver.h"

namespace eng {
class UISprite;
}

namespace game {

class VignetteController;

// The difficulty picker: three tiles across the screen and a back button. No choice is
// taken until the back button has slid in, and only one while the screen slides out.
class ChallengeOptionsController : public eng::Behaviour, public UIMessageReceiver {
 public:
  eng::Ref<VignetteController> vignetteController;
  eng::Ref<eng::GameObject> backButtonObject;
  eng::Ref<eng::GameObject> backButtonTween;
  std::vector<eng::Ref<eng::UISprite>> swatchSprites;
  float marginSizeX = 12;
  float marginSizeY = 24;
  eGameStateType gameTypeSelected = eGameStateType::Challenge;
  bool sliding = false;
  bool backButtonVisible = false;

  static void Describe(eng::FieldTable& f);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool OnMessage(const std::string& message) override;

  void OnClickEasy() { Choose(eGameStateType::Easy); }
  void OnClickMedium() { Choose(eGameStateType::Challenge); }
  void OnClickHard() { Choose(eGameStateType::Insanity); }
  void OnClickBack();
  void SlideOutButtons();
  void UpdateSwatchSizes();

 private:
  void Choose(eGameStateType mode);
  eng::Sequence SizeSwatchesNextFrame();
  eng::Sequence SlideInBackButton();
  eng::Sequence SlideOut();
};

}  // namespace game
