#pragma once
#include "game/combat/ItemBase.h"

namespace game {

// A gust that sweeps across the field and throws back every wolf it reaches.
class ItemGustOfWind : public ItemBase {
 public:
  float knockbackMultiplier = 3;

  static void Describe(eng::FieldTable& f);
  bool CanUseItem() override;
  void Activate() override;

 protected:
  void OnCreation() override;

 private:
  eng::Sequence KnockbackSequence();
};

}  // namespace game
