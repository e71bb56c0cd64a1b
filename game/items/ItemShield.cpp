#include "game/items/ItemShield.h"

#include "game/combat/Player.h"
#include "game/items/ItemEffectShield.h"

namespace game {

void ItemShield::OnCreation() {
  ItemBase::OnCreation();
  SetItemType(ItemType::Shield);
}

bool ItemShield::CanUseItem() {
  Player* p = player();
  return ItemBase::CanUseItem() && p && !p->IsShielded();
}

void ItemShield::Activate() {
  ItemBase::Activate();
  Player* p = player();
  if (p) {
    // The bubble does not occupy the sheep: other items stay usable.
    p->inventory().SetActiveItem(nullptr);
    if (ItemEffectShield* effect = p->shieldEffect.get()) effect->Run();
    p->SetShielded(true);
  }
  DestroySelf();
}

}  // namespace game
