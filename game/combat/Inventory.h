#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "game/combat/ItemType.h"

namespace game {

class ItemBase;
class Player;

// The sheep's one-item inventory and the item in use: the part of the sheep that the
// items and the HUD's item slot deal with.
class Inventory {
 public:
  using InventoryMap = std::map<ItemType, std::vector<eng::Ref<ItemBase>>>;

  explicit Inventory(Player& sheep) : sheep_(sheep) {}

  ItemBase* activeItem() const { return activeItem_.get(); }
  void SetActiveItem(ItemBase* item);
  // The item in use is gone without a word to the HUD (a reset destroys it).
  void DropActiveItem() { activeItem_.reset(); }
  bool IsActiveItemOfType(ItemType type) const;
  void AddItemToInventory(ItemBase* item);
  void RemoveItemFromInventory(ItemType type);
  void ClearInventory();
  ItemBase* GetFirstItemOfType(ItemType type) const;
  int GetItemCount(ItemType type) const;
  bool HasAnyItem() const;
  const InventoryMap& items() const { return itemTypeToInventoryMap_; }
  // Applies the player's pick-up command: the item at `index` among the dropped ones.
  void PickUpItemAt(uint32_t index);
  // Shows the inventory on the HUD (`force`: even where nothing changed).
  void RefreshHUD(bool force);

 private:
  Player& sheep_;
  InventoryMap itemTypeToInventoryMap_;
  eng::Ref<ItemBase> activeItem_;
};

}  // namespace game
