#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"
#include "game/ui/SubmitScoreResult.h"

namespace game {

class NameEntryController;

// A button of the name-entry panel. The main-menu one also answers the Back key.
class SubmitNameButtonController : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  SubmitScoreResult submitScoreResult = SubmitScoreResult::PlayAgain;
  eng::Ref<NameEntryController> nameEntryController;

  static void Describe(eng::FieldTable& f);
  void Update() override;
  void OnClick() override;
};

}  // namespace game
