#pragma once
#include "game/combat/ItemBase.h"

namespace game {

// Slows the wolves for a few seconds: eases their time scale down, holds it, eases it back.
// The game's own clock, the sheep and the beam keep their pace.
class ItemPocketwatch : public ItemBase {
 public:
  float effectDuration = 3;  // seconds fully slowed
  float effectScale = 0.5f;  // the wolves' time scale while slowed
  float timeScaleFade = 0.2f;  // each of the two eases

  static void Describe(eng::FieldTable& f);
  float totalDuration() const { return effectDuration + 2 * timeScaleFade; }
  bool CanUseItem() override;
  void Activate() override;

 protected:
  void OnCreation() override;
  void OnDestruction() override;

 private:
  eng::Sequence Dilation();
};

}  // namespace game
