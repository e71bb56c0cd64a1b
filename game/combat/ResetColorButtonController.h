#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace game {

// The clear-colour button: all three sliders back to zero.
class ResetColorButtonController : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  static void Describe(eng::FieldTable&) {}
  void OnClick() override;
};

}  // namespace game
