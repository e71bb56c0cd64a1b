// The sheep's one-item inventory and the active item: the part of Player that the items use.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Collider2D.h"
#include "engine/render/Physics2D.h"
#include "engine/ui/UILabel.h"
#include "game/combat/Player.h"

#include "game/frame/PlayCommands.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/items/InventoryButtonController.h"
#include "game/items/ItemBase.h"
#include "game/spawning/EnemySpawner.h"
#include "game/items/ItemEffectEntanglingRoots.h"
#include "game/items/ItemEffectRainbowBeam.h"
#include "game/items/ItemEffectGustOfWind.h"
#include "game/items/ItemEffectPocketwatch.h"
#include "game/items/ItemEffectShield.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"

namespace game {

// Hands over the map's address rather than a copy, so the HUD reads the inventory as it stands.
// Without a HUD the call does nothing.
void Player::RefreshHUDItems(bool force) {
  if (HUDController* hud = GameRoot::HUD()) hud->UpdateItems(&itemTypeToInventoryMap_, force);
}

// Tracks the item in effect apart from the inventory: the map is neither searched nor changed
// here.
void Player::SetActiveItem(ItemBase* item) {
  activeItem_ = item;
  RefreshHUDItems(false);
}

bool Player::IsActiveItemOfType(ItemType type) const {
  const ItemBase* item = activeItem();
  return item && item->itemType() == type;
}

// Objects already active are left alone, and an effect the data file did not link is skipped.
void Player::WakeItemEffects() {
  eng::Behaviour* effects[] = {shieldEffect.get(), pocketwatchEffect.get(), gustOfWindEffect.get(), entanglingRootsEffect.get(),
                               rainbowBeamEffect.get()};
  for (eng::Behaviour* e : effects)
    if (e && !e->gameObject()->activeSelf()) e->gameObject()->SetActive(true);
}

void Player::PickUpTappedItem() {
  using eng::Input;
  if (TimeManager::Paused() || Input::touchCount() == 0) return;
  const eng::Touch& touch = Input::GetTouch(0);
  if (touch.phase != eng::TouchPhase::Began) return;
  auto* cam = GameRoot::CameraMain();
  if (!cam) return;
  eng::RaycastHit2D hit;
  if (!eng::Physics2D::Raycast(*cam, touch.position, "Pickups", hit) || !hit.gameObject) return;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner) return;
  for (eng::GameObject* g = hit.gameObject; g; g = g->parent())
    if (ItemBase* item = g->GetBehaviour<ItemBase>()) {
      if (item->gathered()) return;
      // Named by its place among the dropped items, which a replay has the same.
      const auto& items = spawner->allItems();
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item) PlayCommands::Issue(CommandKind::PickUp, static_cast<uint32_t>(i));
      return;
    }
}

void Player::PickUpLyingItem() {
  if (TimeManager::Paused()) return;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner) return;
  const auto& items = spawner->allItems();
  // Asked for as a command, by the item's place among the dropped ones.
  for (size_t i = items.size(); i-- > 0;)
    if (ItemBase* item = items[i].get(); item && !item->gathered() && item->gameObject()->activeInHierarchy()) {
      PlayCommands::Issue(CommandKind::PickUp, static_cast<uint32_t>(i));
      return;
    }
}

void Player::UseHeldItem() {
  HUDController* hud = GameRoot::HUD();
  if (!hud || hud->itemButtons.empty()) return;
  // The slot's own press checks that the item is shown, usable, and the game running.
  if (InventoryButtonController* slot = hud->itemButtons.front().get()) slot->OnPress(true);
}

void Player::PickUpItemAt(uint32_t index) {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner || TimeManager::Paused() || index >= spawner->allItems().size()) return;
  ItemBase* item = spawner->allItems()[index].get();
  if (item && !item->gathered()) AddItemToInventory(item);
}

// Emptying the inventory first keeps it at one item: picking up a wand while holding a shield
// destroys the shield's object. The item passed in must not be held already, or it would be
// destroyed too; PickUpTappedItem ensures this with its gathered() test.
void Player::AddItemToInventory(ItemBase* item) {
  if (!item) return;
  ClearInventory();
  std::vector<eng::Ref<ItemBase>>& list = itemTypeToInventoryMap_[item->itemType()];
  if (auto* c = item->gameObject()->GetBehaviourInChildren<eng::Collider2D>(true)) c->SetEnabled(false);
  list.emplace_back(item);
  item->SetGathered(true);
  eng::Log::Info("Player:AddItemToInventory: gathered " + ItemTypeName(item->itemType()));
  PlaySound(item->collectSound);
  RefreshHUDItems(false);
}

// Takes out the first live item of the type but, unlike ClearInventory, leaves its object in the
// scene.
void Player::RemoveItemFromInventory(ItemType type) {
  ItemBase* item = GetFirstItemOfType(type);
  if (!item) return;
  std::vector<eng::Ref<ItemBase>>& list = itemTypeToInventoryMap_[type];
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == item) {
      // Erasing invalidates the iterator, so the loop must leave at once.
      list.erase(it);
      break;
    }
  RefreshHUDItems(false);
}

// Destroys the held items' objects and empties each list. The types stay as keys with empty lists,
// which the lookups below treat as holding nothing.
void Player::ClearInventory() {
  for (auto& [type, list] : itemTypeToInventoryMap_) {
    for (auto& ref : list)
      if (ItemBase* item = ref.get()) scene()->Destroy(item->gameObject());
    list.clear();
  }
  if (eng::UILabel* label = ItemBase::ItemCountLabel()) label->SetEnabled(false);
  RefreshHUDItems(false);
}

ItemBase* Player::GetFirstItemOfType(ItemType type) const {
  auto it = itemTypeToInventoryMap_.find(type);
  if (it == itemTypeToInventoryMap_.end()) return nullptr;
  // An item destroyed behind the inventory's back (a scene clean-up) no longer counts.
  for (const auto& ref : it->second)
    if (ref) return ref.get();
  return nullptr;
}

// Uses find, since indexing the map would add an empty list for a type never held.
int Player::GetItemCount(ItemType type) const {
  auto it = itemTypeToInventoryMap_.find(type);
  if (it == itemTypeToInventoryMap_.end()) return 0;
  int n = 0;
  for (const auto& ref : it->second)
    if (ref && ref->itemType() == type) ++n;
  return n;
}

bool Player::HasAnyItem() const {
  if (GetItemCount(ItemType::None) > 0) return true;
  for (ItemType t : kAllItemTypes)
    if (GetItemCount(t) > 0) return true;
  return false;
}

}  // namespace game
