#pragma once
#include "game/combat/ItemBase.h"

namespace game {

// Raises trees across the field and springs a trap of vines on every wolf in view.
class ItemEntanglingRoots : public ItemBase {
 public:
  static void Describe(eng::FieldTable& f) { ItemBase::Describe(f); }
  bool CanUseItem() override;
  void Activate() override;

 protected:
  void OnCreation() override;
  void OnDestruction() override;

 private:
  eng::Sequence RunAndWait();
};

}  // namespace game
