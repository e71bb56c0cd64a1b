#include "game/items/ItemEntanglingRoots.h"

#include "engine/core/GameObject.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/items/ItemEffectEntanglingRoots.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void ItemEntanglingRoots::OnCreation() {
  ItemBase::OnCreation();
  SetItemType(ItemType::Entangling);
}

bool ItemEntanglingRoots::CanUseItem() {
  if (!ItemBase::CanUseItem()) return false;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner) return false;
  for (const auto& ref : spawner->living())
    if (ItemEffectEntanglingRoots::CanEntangleEnemy(ref.get())) return true;
  return false;
}

void ItemEntanglingRoots::Activate() {
  ItemBase::Activate();
  if (Player* p = player()) p->inventory().SetActiveItem(nullptr);
  StartSequence(RunAndWait());
}

eng::Sequence ItemEntanglingRoots::RunAndWait() {
  Player* p = player();
  // Without a player or an effect this is empty and the item destroys itself at once. It is tested
  // again each frame because the effect may go away during the wait.
  eng::Ref<ItemEffectEntanglingRoots> effect(p ? p->entanglingRootsEffect.get() : nullptr);
  if (effect) effect->Run();
  while (effect && effect->IsRunning()) co_await eng::NextFrame{};
  DestroySelf();
}

void ItemEntanglingRoots::OnDestruction() {
  Player* p = player();
  if (used && p && p->inventory().activeItem() == this)
    if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain())
      for (const auto& ref : spawner->living())
        if (ref) ref->SetEntangled(false);
  ItemBase::OnDestruction();
}

}  // namespace game
