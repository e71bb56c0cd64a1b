#pragma once
#include "game/combat/ItemBase.h"

namespace game {

// Releases a fairy above the sheep that throws fireballs at the nearest wolves for a while.
class ItemFairy : public ItemBase {
 public:
  eng::Ref<eng::GameObject> fairyEffectTemplate;

  static void Describe(eng::FieldTable& f);
  void Activate() override;

 protected:
  void OnCreation() override;
};

}  // namespace game
