#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace game {

// Keeps an object over another that the layout moves and sizes for the window's shape (a
// hint's ring over its button): every frame it takes the target's place and its resting
// size, so a ring never marks the spot a button had in another shape.
class StayOver : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> target;

  static void Describe(eng::FieldTable& f);
  void LateUpdate() override { Follow(); }
  void OnEnable() override { Follow(); }
  void Follow();
};

}  // namespace game
