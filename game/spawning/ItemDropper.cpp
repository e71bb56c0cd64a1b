#include "game/spawning/ItemDropper.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/combat/ItemBase.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/Encounter.h"
#include "game/spawning/EnemySpawner.h"
#include "game/world/CreatureManager.h"

namespace game {

void ItemDropper::Awake() {
  eng::GameObject* root = spawner_.scene()->CreateObject("Items", spawner_.gameObject());
  root->SetLocalPosition({0, 0, 0});
  itemsRoot_ = root;
  killsToTriggerItemSpawn_ = eng::Random::Range(spawner_.minKillToSpawnItem, spawner_.maxKillToSpawnItem + 1);
}

void ItemDropper::RefillItemBag() {
  itemShuffleBag_ = ShuffleBag<ItemType>(EnemySpawner::ActivePlayMode() == PlayMode::Easy ? spawner_.itemsInShuffleBagEasy
                                                                                          : spawner_.itemsInShuffleBag);
}

void ItemDropper::ResetItemCounters() {
  nonItemKillsSinceLastItem_ = 0;
  killsToTriggerItemSpawn_ = eng::Random::Range(spawner_.minKillToSpawnItem, spawner_.maxKillToSpawnItem + 1);
}

int ItemDropper::KillsNeededForItem() const {
  const Encounter* encounter = spawner_.currentEncounter;
  const float progress = encounter && encounter->GetEnemyCount() > 0
                             ? static_cast<float>(spawnedEnemyCount_) / static_cast<float>(encounter->GetEnemyCount())
                             : 1.0f;
  const BrindleTweakables* tweaks = spawner_.tweaks();
  const float chance = tweaks ? tweaks->GetItemChanceMultiplier(spawner_.GetPlayTimeNormT(), EnemySpawner::ActivePlayMode()) : 1.0f;
  const float needed =
      spawner_.levelProgressToItemSpawnScale.Evaluate(progress) * static_cast<float>(killsToTriggerItemSpawn_) * chance;
  return static_cast<int>(needed);
}

void ItemDropper::CheckItemDrop(Enemy* e, int killedEnemiesCount, int killsThisEncounter) {
  if (!canSpawnItemThisFrame_) return;
  Player* p = GameRoot::PlayerMain();
  if (p && p->inventory().activeItem()) return;
  if (!e->IsMostlyOnScreen()) return;
  if (nonItemKillsSinceLastItem_ < KillsNeededForItem()) return;
  // No drop near the end of a round: the item could not be used in time.
  const int total = spawner_.currentEncounter ? spawner_.currentEncounter->GetEnemyCount() : 0;
  if (total - killedEnemiesCount - killsThisEncounter <= 4) return;
  SpawnItem(ItemType::None, e);
}

eng::GameObject* ItemDropper::ItemTemplateFor(ItemType type) const {
  const EnemySpawnerSettings& s = spawner_;
  switch (type) {
    case ItemType::MagicWand: return s.itemMagicWand.get();
    case ItemType::Shield: return s.itemShield.get();
    case ItemType::Pocketwatch: return s.itemPocketwatch.get();
    case ItemType::Entangling: return s.itemEntangling.get();
    case ItemType::GustOfWind: return s.itemGustOfWind.get();
    case ItemType::RainbowBeam: return s.itemRainbowBeam.get();
    case ItemType::Lightning: return s.itemLightning.get();
    case ItemType::Fairy: return s.itemFairy.get();
    case ItemType::None: break;
  }
  return nullptr;
}

ItemBase* ItemDropper::SpawnItem(ItemType type, Enemy* deadEnemy) {
  Player* p = GameRoot::PlayerMain();
  if (type == ItemType::None) {
    if (itemShuffleBag_.Count() == 0) return nullptr;
    type = itemShuffleBag_.Next();
    // A shielded sheep gets anything but a shield; the bag always holds something else.
    for (int tries = 0; type == ItemType::Shield && p && p->IsShielded() && tries <= 2 * itemShuffleBag_.Count(); ++tries)
      type = itemShuffleBag_.Next();
    if (type == ItemType::Shield && p && p->IsShielded()) return nullptr;
  }
  eng::GameObject* tmpl = ItemTemplateFor(type);
  if (!tmpl) return nullptr;
  eng::GameObject* home = spawner_.gameObject();
  eng::GameObject* copy = eng::Instantiate(tmpl, itemsRoot_.get() ? itemsRoot_.get() : home);
  copy->SetName(tmpl->name());
  ItemBase* item = copy->GetBehaviourInChildren<ItemBase>(true);
  if (!item) {
    eng::Log::Error("EnemySpawner:SpawnItem: the template " + tmpl->name() + " has no item!");
    spawner_.scene()->Destroy(copy);
    return nullptr;
  }
  const eng::Vec3 from = deadEnemy ? deadEnemy->gameObject()->position() : home->position();
  const eng::Vec3 to{eng::Random::Range(spawner_.itemLandXMin, spawner_.itemLandXMax), spawner_.itemLandY, home->position().z};
  item->Initialize(from, to, spawner_.itemApexY);
  allItems_.emplace_back(item);
  eng::Log::Info("EnemySpawner:SpawnItem: dropped " + ItemTypeName(item->itemType()));
  nonItemKillsSinceLastItem_ = 0;
  spawnedEnemyCount_ = 0;
  killsToTriggerItemSpawn_ = eng::Random::Range(spawner_.minKillToSpawnItem, spawner_.maxKillToSpawnItem + 1);
  canSpawnItemThisFrame_ = false;
  // The ambient animals react to a drop.
  if (CreatureManager* creatures = CreatureManager::Main()) creatures->ItemDropped();
  return item;
}

void ItemDropper::CleanUpItems() {
  std::vector<eng::Ref<ItemBase>> kept;
  for (auto& ref : allItems_) {
    ItemBase* item = ref.get();
    if (!item) continue;  // already gone on its own
    if (item->gathered() && !item->WasUsed()) {
      kept.push_back(ref);
      continue;
    }
    spawner_.scene()->Destroy(item->gameObject());
  }
  allItems_ = std::move(kept);
}

}  // namespace game
