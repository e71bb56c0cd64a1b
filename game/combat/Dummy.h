#pragma once
#include "game/combat/Enemy.h"

namespace game {

// A practice wolf: grows in where it is put and stands still until it is shot.
class Dummy : public Enemy {
 public:
  float scaleSpeed = 10;  // grow-in progress per second

  static void Describe(eng::FieldTable& f);
  void BeginMove() override {}
  void BeginMove(bool) override {}
  void Update() override {}

 protected:
  void OnCreation() override;
  eng::Sequence DeathSequence() override;

 private:
  eng::Sequence GrowIn();
};

}  // namespace game
