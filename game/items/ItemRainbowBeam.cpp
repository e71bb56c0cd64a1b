#include "game/items/ItemRainbowBeam.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Range.h"
#include "engine/render/Camera.h"
#include "game/combat/CombatScreens.h"
#include "game/combat/Dummy.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/items/ItemEffectRainbowBeam.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void ItemRainbowBeam::Describe(eng::FieldTable& f) {
  ItemBase::Describe(f);
  f.Float("screenPctMin", &ItemRainbowBeam::screenPctMin, {0, 10});
  f.Float("screenPctMax", &ItemRainbowBeam::screenPctMax, {0, 10});
  f.Float("pulsePeriod", &ItemRainbowBeam::pulsePeriod, {0.001f, 100});
}

void ItemRainbowBeam::OnCreation() {
  ItemBase::OnCreation();
  SetItemType(ItemType::RainbowBeam);
}

void ItemRainbowBeam::Activate() {
  ItemBase::Activate();  // stays the active item until the show ends
  StartSequence(PulseSequence());
}

void ItemRainbowBeam::ButtonsOn() {
  if (!buttonsOff_) return;
  buttonsOff_ = false;
  if (const CombatScreens* screens = CombatScreens::Get()) screens->ToggleGameplayButtons(true);
}

eng::Sequence ItemRainbowBeam::PulseSequence() {
  if (const CombatScreens* screens = CombatScreens::Get(); screens && screens->ToggleGameplayButtons(false)) buttonsOff_ = true;
  Player* p = player();
  effect = eng::Ref<ItemEffectRainbowBeam>(p ? p->rainbowBeamEffect.get() : nullptr);
  if (ItemEffectRainbowBeam* e = effect.get()) e->Run();
  while (true) {
    ItemEffectRainbowBeam* e = effect.get();
    if (!e || !e->IsRunning()) {
      ButtonsOn();
      DestroySelf();
      co_return;
    }
    screenPct = eng::Random::Range(screenPctMin, screenPctMax);
    p = player();
    EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
    auto* cam = dynamic_cast<eng::Camera*>(GameRoot::CameraMainBehaviour());
    // A sheep bitten to death scores nothing more: the beam only finishes its show.
    const bool alive = p && (!p->health() || p->health()->number > 0);
    if (spawner && cam && alive) {
      const float a = cam->WorldToScreen(p->gameObject()->position()).x;
      const float reach = screenPct * (eng::Camera::ScreenSize().x - a);
      std::vector<eng::Ref<Enemy>> targets;
      for (const auto& ref : spawner->living()) {
        Enemy* w = ref.get();
        if (!w || w->isDead()) continue;
        const bool dummy = dynamic_cast<Dummy*>(w) != nullptr;
        const float x = cam->WorldToScreen(w->gameObject()->position()).x;
        if (dummy || (std::fabs(x - a) <= reach && !w->IsJumper())) targets.push_back(ref);
      }
      const int n = static_cast<int>(targets.size());
      for (auto& t : targets)
        if (t) spawner->KillEnemy(t.get(), n, Enemy::eDeathType::Normal);
    }
    co_await eng::Seconds{pulsePeriod};
  }
}

void ItemRainbowBeam::OnDestruction() {
  // Taken away mid-show (the round's clean-up, a new run): the buttons must not stay off.
  ButtonsOn();
  ItemBase::OnDestruction();
}

}  // namespace game
