#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "bench/BenchSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "engine/store/UserPaths.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/combat/ItemBase.h"
#include "game/items/ItemMagicWand.h"
#include "game/spawning/EnemySpawner.h"

namespace {

bool StartField(app::Session& session, benchmark::State& state) {
  if (!bench::StartChallenge(session, false, state)) return false;
  game::GameRoot::EnemySpawnerMain()->ShutDown();  // the bench places its own wolves
  return true;
}

// n red wolves standing in view between the sheep and the spawner.
void FillField(app::Session& session, int n) {
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  spawner->KillAllEnemies();
  session.Frame();
  const eng::Vec3 from = game::GameRoot::PlayerMain()->gameObject()->position();
  const eng::Vec3 to = spawner->gameObject()->position();
  for (int i = 0; i < n; ++i) {
    const float t = 0.25f + 0.55f * static_cast<float>(i) / static_cast<float>(n);
    game::Enemy* e = spawner->CreateEnemy(spawner->wolfTemplate.get(),
                                          {from.x + (to.x - from.x) * t, to.y + static_cast<float>(i % 7) * 8 - 24, to.z});
    if (!e) continue;
    e->SetTrueColor({1, 0, 0, 1});
    e->minSpeed = e->maxSpeed = 0;
    e->BeginMove(false);
  }
}

// Gathers a fresh item of the kind and uses it, as the button would.
game::ItemBase* UseItem(game::ItemType type) {
  game::ItemBase* item = game::GameRoot::EnemySpawnerMain()->items().SpawnItem(type, nullptr);
  if (!item) return nullptr;
  game::GameRoot::PlayerMain()->inventory().AddItemToInventory(item);
  if (auto* wand = dynamic_cast<game::ItemMagicWand*>(item)) wand->SetColorSelection(0);
  item->Activate();
  return item;
}

// One frame of play while an item acts on 100 wolves: the gust's front sweeping over them
// and knocking them back, the wand's 100 orbs rising, hovering, swooping and slashing, or
// the roots' trees and 100 traps growing, holding and shattering.
// When the item is done the field and the item are set up again off the clock.
void BM_ItemFrame(benchmark::State& state, game::ItemType type) {
  app::Session session;
  if (!StartField(session, state)) return;
  const int n = static_cast<int>(state.range(0));
  FillField(session, n);
  eng::Ref<game::ItemBase> item(UseItem(type));
  if (!item) {
    state.SkipWithError("no item template");
    return;
  }
  int uses = 1;
  for (auto _ : state) {
    session.Frame();
    auto* wand = dynamic_cast<game::ItemMagicWand*>(item.get());
    if (!item || (wand && wand->canRefire)) {
      state.PauseTiming();
      FillField(session, n);
      if (wand)
        wand->Activate();  // its next charge
      else
        item = UseItem(type);
      ++uses;
      state.ResumeTiming();
    }
  }
  state.counters["uses"] = uses;
  game::GameRoot::EnemySpawnerMain()->KillAllEnemies();
  session.Stop();
  eng::Log::SetQuiet(false);
}
// One frame of the rainbow beam pulsing over 100 wolves: the beam's pieces, shimmers and
// sparkles, the wool's colour cycle, and every 0.15 s a pulse that kills the wolves in its
// reach. The field is filled again off the clock whenever a pulse has thinned it, so every
// frame has the full hundred in view (and the final flash's hundred deaths are in it too);
// a new beam is fired off the clock when one ends.
void BM_RainbowBeamFrame(benchmark::State& state) {
  app::Session session;
  if (!StartField(session, state)) return;
  const int n = static_cast<int>(state.range(0));
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  // The field is topped up without ever standing empty (an empty field ends the beam's
  // hold), and one more wolf waits beyond the pulses' reach.
  const eng::Vec3 from = game::GameRoot::PlayerMain()->gameObject()->position();
  const eng::Vec3 to = spawner->gameObject()->position();
  int placed = 0;
  auto fill = [&] {
    while (static_cast<int>(spawner->living().size()) < n + 1) {
      const int i = placed++ % n;
      const float t = 0.25f + 0.55f * static_cast<float>(i) / static_cast<float>(n);
      const float x = spawner->living().empty() ? to.x + 300 : from.x + (to.x - from.x) * t;
      game::Enemy* e = spawner->CreateEnemy(spawner->wolfTemplate.get(), {x, to.y + static_cast<float>(i % 7) * 8 - 24, to.z});
      if (!e) break;
      e->SetTrueColor({1, 0, 0, 1});
      e->minSpeed = e->maxSpeed = 0;
      e->BeginMove(false);
    }
  };
  fill();
  eng::Ref<game::ItemBase> item(UseItem(game::ItemType::RainbowBeam));
  if (!item) {
    state.SkipWithError("no item template");
    return;
  }
  int uses = 1, refills = 0;
  for (auto _ : state) {
    session.Frame();
    if (!item || static_cast<int>(spawner->living().size()) <= n) {
      state.PauseTiming();
      fill();
      ++refills;
      if (!item) {
        item = UseItem(game::ItemType::RainbowBeam);
        ++uses;
      }
      state.ResumeTiming();
    }
  }
  state.counters["uses"] = uses;
  state.counters["refills"] = refills;
  spawner->KillAllEnemies();
  session.Stop();
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_RainbowBeamFrame)->Name("BM_ItemFrame/RainbowBeam")->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_ItemFrame, GustOfWind, game::ItemType::GustOfWind)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemFrame, MagicWand, game::ItemType::MagicWand)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ItemFrame, EntanglingRoots, game::ItemType::Entangling)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
