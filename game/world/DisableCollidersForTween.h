#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class UICollider;
}

namespace game {

class PennerTween;

// Keeps buttons from taking touches while their panel slides: every listed touch area is
// off exactly while any of the watched tweens runs.
class DisableCollidersForTween : public eng::Behaviour {
 public:
  std::vector<eng::Ref<PennerTween>> tweensToMonitor;
  std::vector<eng::Ref<eng::UICollider>> collidersToDisable;

  static void Describe(eng::FieldTable& f);
  void Update() override;
};

}  // namespace game
