#pragma once
#include "game/combat/ItemBase.h"

namespace game {

// Wraps the sheep in a bubble that absorbs the next bite.
class ItemShield : public ItemBase {
 public:
  static void Describe(eng::FieldTable& f) { ItemBase::Describe(f); }
  bool CanUseItem() override;
  void Activate() override;

 protected:
  void OnCreation() override;
};

}  // namespace game
