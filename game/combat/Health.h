#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace game {

// Hit points of the sheep and of every wolf. A wolf is dead at 0 or below.
class Health : public eng::Behaviour {
 public:
  int defaultNumber = 100;
  int number = 100;

  static void Describe(eng::FieldTable& f);
  void Awake() override { number = defaultNumber; }
  void ResetToDefault() { number = defaultNumber; }
};

}  // namespace game
