#include "game/items/ItemPocketwatch.h"

#include <algorithm>

#include "engine/audio/SoundSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Range.h"
#include "engine/core/Time.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/items/ItemEffectPocketwatch.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void ItemPocketwatch::Describe(eng::FieldTable& f) {
  ItemBase::Describe(f);
  f.Float("effectDuration", &ItemPocketwatch::effectDuration, eng::kSecondsRange);
  f.Float("effectScale", &ItemPocketwatch::effectScale, eng::Range{0, 10});
  f.Float("timeScaleFade", &ItemPocketwatch::timeScaleFade, eng::kSecondsRange);
}

void ItemPocketwatch::OnCreation() {
  ItemBase::OnCreation();
  SetItemType(ItemType::Pocketwatch);
}

bool ItemPocketwatch::CanUseItem() {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  return ItemBase::CanUseItem() && spawner && spawner->timeScale() == 1;
}

void ItemPocketwatch::Activate() {
  ItemBase::Activate();
  Player* p = player();
  if (p) {
    if (ItemEffectPocketwatch* effect = p->pocketwatchEffect.get()) effect->Run();
    p->inventory().SetActiveItem(nullptr);
  }
  StartSequence(Dilation());
}

void ItemPocketwatch::OnDestruction() {
  ItemBase::OnDestruction();
  // An interrupted slow-down never outlives its watch.
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  // The used test keeps a watch destroyed unused from ending another one's slow-down.
  if (used && spawner && spawner->timeScale() != 1) spawner->ChangeTimeScaleForEnemies(1);
}

eng::Sequence ItemPocketwatch::Dilation() {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner) co_return;
  eng::SoundSource* tick = gameObject()->GetBehaviourInChildren<eng::SoundSource>(true);
  if (tick) {
    tick->SetVolume(1);
    tick->Play();
  }
  const float F = timeScaleFade, E = effectScale;
  auto fraction = [F](float t) { return F > 0 ? std::clamp(t / F, 0.0f, 1.0f) : 1.0f; };
  float s = 1;
  for (float t = 0; t < F;) {
    // Capping t at F makes the last step land on fraction 1. With F 0.2 and E 0.5, t = 0.1 gives s
    // = 1 - 0.5 * 0.5 = 0.75.
    t = std::min(t + eng::Time::deltaTime(), F);
    s = 1 + (E - 1) * fraction(t);
    spawner->ChangeTimeScaleForEnemies(s);
    if (tick) tick->SetPitch(s);
    co_await eng::NextFrame{};
  }
  // With a fade of 0 both loops are skipped and this line alone applies the slow scale.
  spawner->ChangeTimeScaleForEnemies(E);
  co_await eng::Seconds{effectDuration};
  for (float t = 0; t < F;) {
    t = std::min(t + eng::Time::deltaTime(), F);
    s = E + (1 - E) * fraction(t);
    spawner->ChangeTimeScaleForEnemies(s);
    if (tick) tick->SetVolume(F > 0 ? t / F : 1);
    co_await eng::NextFrame{};
  }
  if (tick) tick->Stop();
  // A literal 1, because CanUseItem compares with == and the eased value may miss 1 by rounding.
  spawner->ChangeTimeScaleForEnemies(1);
  DestroySelf();
}

}  // namespace game
