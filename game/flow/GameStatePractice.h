#pragma once
#include "engine/core/Sequence.h"
#include "game/frame/GameStateBase.h"

namespace game {

class HUDController;
class HowToPlayController;
class PracticeController;

// Practice: pick any colour already met and shoot dummies of it; no score.
class GameStatePractice : public GameStateBase {
 public:
  eng::Ref<HUDController> hudPanel;
  eng::Ref<eng::GameObject> practicePanel;
  eng::Ref<eng::GameObject> howToPlayPanel;
  eng::Ref<PracticeController> practiceController;
  eng::Ref<HowToPlayController> howToPlayController;

  void Awake() override;
  void OnFocusStart() override;
  void OnFocusUpdate() override;
  void OnFocusEnd() override;

 private:
  eng::Sequence ShowPromptAfterHud();
};

}  // namespace game
