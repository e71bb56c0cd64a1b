#include "game/combat/Inventory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Collider2D.h"
#include "engine/ui/UILabel.h"
#include "game/combat/CombatScreens.h"
#include "game/combat/Player.h"
#include "game/combat/Wolves.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/combat/ItemBase.h"

namespace game {

void Inventory::RefreshHUD(bool force) {
  if (const CombatScreens* screens = CombatScreens::Get()) screens->ShowItems(&itemTypeToInventoryMap_, force);
}

void Inventory::SetActiveItem(ItemBase* item) {
  activeItem_ = item;
  RefreshHUD(false);
}

bool Inventory::IsActiveItemOfType(ItemType type) const {
  const ItemBase* item = activeItem();
  return item && item->itemType() == type;
}

void Inventory::PickUpItemAt(uint32_t index) {
  Wolves* wolves = GameRoot::WolvesMain();
  if (!wolves || TimeManager::Paused() || index >= wolves->DroppedItems().size()) return;
  ItemBase* item = wolves->DroppedItems()[index].get();
  if (item && !item->gathered()) AddItemToInventory(item);
}

void Inventory::AddItemToInventory(ItemBase* item) {
  if (!item) return;
  ClearInventory();
  std::vector<eng::Ref<ItemBase>>& list = itemTypeToInventoryMap_[item->itemType()];
  if (auto* c = item->gameObject()->GetBehaviourInChildren<eng::Collider2D>(true)) c->SetEnabled(false);
  list.emplace_back(item);
  item->SetGathered(true);
  eng::Log::Info("Player:AddItemToInventory: gathered " + ItemTypeName(item->itemType()));
  sheep_.PlaySound(item->collectSound);
  RefreshHUD(false);
}

void Inventory::RemoveItemFromInventory(ItemType type) {
  ItemBase* item = GetFirstItemOfType(type);
  if (!item) return;
  std::vector<eng::Ref<ItemBase>>& list = itemTypeToInventoryMap_[type];
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == item) {
      list.erase(it);
      break;
    }
  RefreshHUD(false);
}

void Inventory::ClearInventory() {
  for (auto& [type, list] : itemTypeToInventoryMap_) {
    for (auto& ref : list)
      if (ItemBase* item = ref.get()) sheep_.scene()->Destroy(item->gameObject());
    list.clear();
  }
  if (eng::UILabel* label = ItemBase::ItemCountLabel()) label->SetEnabled(false);
  RefreshHUD(false);
}

ItemBase* Inventory::GetFirstItemOfType(ItemType type) const {
  auto it = itemTypeToInventoryMap_.find(type);
  if (it == itemTypeToInventoryMap_.end()) return nullptr;
  // An item destroyed behind the inventory's back (a scene clean-up) no longer counts.
  for (const auto& ref : it->second)
    if (ref) return ref.get();
  return nullptr;
}

int Inventory::GetItemCount(ItemType type) const {
  auto it = itemTypeToInventoryMap_.find(type);
  if (it == itemTypeToInventoryMap_.end()) return 0;
  int n = 0;
  for (const auto& ref : it->second)
    if (ref && ref->itemType() == type) ++n;
  return n;
}

bool Inventory::HasAnyItem() const {
  if (GetItemCount(ItemType::None) > 0) return true;
  for (ItemType t : kAllItemTypes)
    if (GetItemCount(t) > 0) return true;
  return false;
}

}  // namespace game
