#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace game {

// Abandons a Challenge run for the main menu; does nothing in the other modes.
class RestartButtonController : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  static void Describe(eng::FieldTable&) {}
  void OnClick() override;
};

}  // namespace game
