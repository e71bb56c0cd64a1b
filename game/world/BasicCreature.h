#pragma once
#include "game/world/Creature.h"

namespace game {

// A creature that arrives where its template puts it and stays there.
class BasicCreature : public Creature {
 public:
  static void Describe(eng::FieldTable& f) { Creature::Describe(f); }
  void Init() override {
    Creature::Init();
    SetNextBehavior(eBehavior::Entrance);
  }
};

}  // namespace game
