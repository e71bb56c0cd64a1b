#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"

namespace game {

// Pulses its sprite's opacity along an authored curve over a period, starting at a random
// phase so that several pulsing sprites never beat together. The curve repeats each period.
class OpacityInterpolation : public eng::Behaviour {
 public:
  eng::Curve opacityCurve;  // phase 0..1 -> opacity
  float period = 1;         // seconds; values <= 0 become 1

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Update() override;

 private:
  float t = 0;
};

}  // namespace game
