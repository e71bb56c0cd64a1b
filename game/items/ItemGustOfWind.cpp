#include "game/items/ItemGustOfWind.h"

#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/items/ItemEffectGustOfWind.h"
#include "game/items/ItemEvents.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

namespace {

bool SheepAlive() {
  Player* p = GameRoot::PlayerMain();
  return p && (!p->health() || p->health()->number > 0);
}

}  // namespace

void ItemGustOfWind::Describe(eng::FieldTable& f) {
  ItemBase::Describe(f);
  f.Float("knockbackMultiplier", &ItemGustOfWind::knockbackMultiplier, eng::Range{0, 100});
}

void ItemGustOfWind::OnCreation() {
  ItemBase::OnCreation();
  SetItemType(ItemType::GustOfWind);
}

bool ItemGustOfWind::CanUseItem() {
  Player* p = player();
  // Stricter than the others: nothing at all may be running, not even a wand with charges.
  return ItemBase::CanUseItem() && p && !p->inventory().activeItem();
}

void ItemGustOfWind::Activate() {
  ItemBase::Activate();
  if (Player* p = player()) p->inventory().SetActiveItem(nullptr);
  StartSequence(KnockbackSequence());
}

eng::Sequence ItemGustOfWind::KnockbackSequence() {
  Player* p = player();
  ItemEffectGustOfWind* effect = p ? p->gustOfWindEffect.get() : nullptr;
  eng::Ref<ItemEffectGustOfWind> effectRef(effect);
  if (effect) effect->Run();
  ItemEvents::ShakeCamera(1, 5, 50);
  // Only the wolves alive now are in the gust's way; later ones come in behind it.
  std::vector<eng::Ref<Enemy>> todo;
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain()) todo = spawner->living();

  while (!todo.empty() && SheepAlive()) {
    const float front = effectRef ? effectRef->GetWaveFrontXPos() : 1e9f;
    for (auto it = todo.begin(); it != todo.end();) {
      Enemy* e = it->get();
      if (!e) {
        ++it;
        continue;
      }
      const bool reached = front + 150 > e->gameObject()->position().x;
      if (e->IsJumper() || reached) {
        if (reached) {
          ItemEvents::ShakeCamera();
          e->Knockback(knockbackMultiplier);
        }
        it = todo.erase(it);
      } else {
        ++it;
      }
    }
    // Wolves that vanished stay in the list; once only they are left, nothing more can happen.
    bool anyLeft = false;
    for (auto& r : todo) anyLeft = anyLeft || static_cast<bool>(r);
    if (!anyLeft) break;
    co_await eng::Seconds{0.1f};
  }

  co_await eng::EndOfFrame{};
  for (;;) {
    if (!effectRef || !effectRef->IsRunning() || !SheepAlive()) {
      DestroySelf();
      co_return;
    }
    co_await eng::EndOfFrame{};
  }
}

}  // namespace game
