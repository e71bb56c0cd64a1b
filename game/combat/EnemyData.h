#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace game {

// Per-wolf data that lives on its own small object under the wolf, so a template can swap
// it without touching the wolf itself.
class EnemyData : public eng::Behaviour {
 public:
  float attackRange = 150;  // world units: the wolf bites once closer than this to the sheep

  static void Describe(eng::FieldTable& f);
};

}  // namespace game
