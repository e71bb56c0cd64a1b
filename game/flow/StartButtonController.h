#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace game {

// The title's whole-screen tap area ("TapScreenButton"); Enter and Space press it too.
class StartButtonController : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  static void Describe(eng::FieldTable&) {}
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnClick() override;
  void OnKey(int key);
};

}  // namespace game
