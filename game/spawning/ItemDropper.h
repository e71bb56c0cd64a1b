#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/frame/ShuffleBag.h"
#include "game/combat/ItemType.h"

namespace eng {
class GameObject;
}

namespace game {

class Enemy;
class EnemySpawner;
class ItemBase;

// The items the wolves drop: the bag they come from, the kills the next one needs, where it
// lands, and every dropped item until it is cleaned up. Works for the spawner, whose
// authored item fields it reads.
class ItemDropper {
 public:
  explicit ItemDropper(EnemySpawner& spawner) : spawner_(spawner) {}

  // Makes the folder the items live in and draws the first drop's kills (at creation).
  void Awake();
  // A new frame may drop an item again.
  void NewFrame() { canSpawnItemThisFrame_ = true; }
  // A fresh bag for a new run: Easy has its own contents.
  void RefillItemBag();
  void ResetItemCounters();
  // A wolf spawned, or one killed (`withItem`: while an item was in use).
  void NoteSpawn() { ++spawnedEnemyCount_; }
  void NoteKill(bool withItem) {
    if (!withItem) ++nonItemKillsSinceLastItem_;
  }
  // The number of kills the next drop needs now (the drop check's threshold).
  int KillsNeededForItem() const;
  // A wolf died: drops an item where it fell if the kills are there and the round has
  // wolves enough left to use it on.
  void CheckItemDrop(Enemy* e, int killedEnemiesCount, int killsThisEncounter);
  ItemBase* SpawnItem(Enemy* deadEnemy) { return SpawnItem(ItemType::None, deadEnemy); }
  // Drops an item of the kind (from the bag for None) where the wolf died, or at the
  // spawner without one.
  ItemBase* SpawnItem(ItemType type, Enemy* deadEnemy);
  // Removes dropped items that were never gathered or are used up.
  void CleanUpItems();
  eng::GameObject* ItemTemplateFor(ItemType type) const;

  // Every dropped item not yet cleaned up.
  const std::vector<eng::Ref<ItemBase>>& allItems() const { return allItems_; }
  // The kills since the last drop that happened with no item in use.
  int nonItemKillsSinceLastItem() const { return nonItemKillsSinceLastItem_; }

 private:
  EnemySpawner& spawner_;
  ShuffleBag<ItemType> itemShuffleBag_;
  eng::Ref<eng::GameObject> itemsRoot_;
  std::vector<eng::Ref<ItemBase>> allItems_;
  bool canSpawnItemThisFrame_ = true;
  int killsToTriggerItemSpawn_ = 0;
  int nonItemKillsSinceLastItem_ = 0;
  int spawnedEnemyCount_ = 0;
};

}  // namespace game
