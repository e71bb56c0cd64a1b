#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"

namespace game {

// Sends its object across the screen each time it is switched on: a straight run to the
// right while its height wanders between two curves, along a path that differs every time.
class RandomScreenTransit : public eng::Behaviour {
 public:
  eng::Curve minRelativeYCurve = eng::Curve::WithZeroTangents({{0, 0}, {1, -300}});  // progress -> lowest offset
  eng::Curve maxRelativeYCurve = eng::Curve::WithZeroTangents({{0, 0}, {1, 300}});   // progress -> highest offset
  float relativeTargetX = 2700;  // world units travelled to the right
  float duration = 1.5f;         // seconds of game time
  float weightCycle = 0.5f;      // radians the wander's phase turns over one travel

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void OnEnable() override;

  eng::Vec3 StartingPos() const { return startingPos; }
  float Weight() const { return weight; }

 private:
  eng::Sequence Travel();
  eng::Vec3 startingPos;
  float weight = 0;
  bool awoke = false;
};

}  // namespace game
