#include "game/items/ItemLightning.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Range.h"
#include "game/combat/CombatScreens.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/items/ItemEvents.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void ItemLightning::Describe(eng::FieldTable& f) {
  ItemBase::Describe(f);
  f.Int("strikes", &ItemLightning::strikes, {0, 1000});
  f.Float("delayBetweenStrikes", &ItemLightning::delayBetweenStrikes, eng::kSecondsRange);
  f.Object("boltEffectTemplate", &ItemLightning::boltEffectTemplate);
  f.Object("hitEffectTemplate", &ItemLightning::hitEffectTemplate);
  f.Vec3("effectOffset", &ItemLightning::effectOffset, eng::kPositionRange);
  f.Behaviour("lightningClip", &ItemLightning::lightningClip, "SoundSource");
}

void ItemLightning::OnCreation() {
  ItemBase::OnCreation();
  SetItemType(ItemType::Lightning);
}

bool ItemLightning::CanUseItem() {
  if (!ItemBase::CanUseItem()) return false;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner) return false;
  for (const auto& ref : spawner->living())
    if (ref && !ref->IsOffscreen()) return true;
  return false;
}

void ItemLightning::Activate() {
  ItemBase::Activate();
  if (Player* p = player()) p->inventory().SetActiveItem(nullptr);
  StartSequence(StrikeSequence());
}

eng::Sequence ItemLightning::StrikeSequence() {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  std::vector<eng::Ref<Enemy>> targets;
  if (spawner)
    for (const auto& ref : spawner->living())
      if (Enemy* e = ref.get(); e && !e->IsOffscreen() && !e->IsJumper()) targets.emplace_back(e);
  // Nearest the sheep first, by whole units.
  std::stable_sort(targets.begin(), targets.end(), [](const eng::Ref<Enemy>& a, const eng::Ref<Enemy>& b) {
    return static_cast<int>(a->gameObject()->position().x) < static_cast<int>(b->gameObject()->position().x);
  });
  if (!targets.empty()) {
    if (eng::SoundSource* s = lightningClip.get())
      eng::Audio::PlayOneShot(s->clip, s->volume * GameRoot::DefaultFXVolume, s->pitch);
    if (static_cast<int>(targets.size()) > strikes) targets.resize(static_cast<size_t>(std::max(strikes, 0)));
    // Shuffle, but a biting wolf keeps its place in line.
    const int n = static_cast<int>(targets.size());
    for (int i = 0; i < n; ++i) {
      const int j = eng::Random::Range(0, n);
      Enemy* a = targets[static_cast<size_t>(i)].get();
      Enemy* b = targets[static_cast<size_t>(j)].get();
      if (a && b && !a->IsBiting() && !b->IsBiting()) std::swap(targets[static_cast<size_t>(i)], targets[static_cast<size_t>(j)]);
    }
    for (auto& t : targets)
      if (t) t->SetCanBite(false);
    if (const CombatScreens* screens = CombatScreens::Get()) screens->ToggleGameplayButtons(false);
    for (int k = 0; k < n; ++k) {
      while (TimeManager::Paused()) co_await eng::NextFrame{};
      Enemy* target = targets[static_cast<size_t>(k)].get();
      if (k > 0 && !(target && target->IsBiting())) {
        co_await eng::Seconds{delayBetweenStrikes};
        target = targets[static_cast<size_t>(k)].get();
      }
      if (target) {
        const eng::Vec3 at = target->gameObject()->position() + effectOffset;
        for (eng::GameObject* tmpl : {boltEffectTemplate.get(), hitEffectTemplate.get()})
          if (tmpl) {
            eng::GameObject* fx = eng::Instantiate(tmpl);
            fx->SetPosition(at);
            fx->SetRotation(0);
          }
      }
      ItemEvents::ShakeCamera(0.2f, 14, 300);
      if (spawner) spawner->KillEnemy(target, n, Enemy::eDeathType::Lightning);
    }
    // A rainbow fired meanwhile keeps the buttons off until its own end.
    Player* p = player();
    if (const CombatScreens* screens = CombatScreens::Get(); screens && !(p && p->inventory().IsActiveItemOfType(ItemType::RainbowBeam)))
      screens->ToggleGameplayButtons(true);
  }
  DestroySelf();
}

}  // namespace game
