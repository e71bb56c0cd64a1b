#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace game {

// Lets the Space key press the next-round button.
class NextRoundButtonController : public eng::Behaviour {
 public:
  static void Describe(eng::FieldTable&) {}
  void Update() override;
};

}  // namespace game
