#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace game {

// Mirrors its sprite at random on creation, so repeated scenery does not look stamped.
class FlipSprite : public eng::Behaviour {
 public:
  static void Describe(eng::FieldTable&) {}
  void Awake() override;
};

}  // namespace game
