#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "bench/BenchSession.h"
#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"
#include "engine/store/Settings.h"
#include "engine/store/UserPaths.h"
#include "game/combat/Beam.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"

namespace {

// A field of n wolves standing between the sheep and the spawner, all in view and red.
int FillField(app::Session& session, int n) {
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  game::Player* sheep = game::GameRoot::PlayerMain();
  spawner->KillAllEnemies();
  // A frame as the game would run one: the old wolves go and their ended sequences leave the
  // scheduler (a bench that never stepped would pile them up and time that instead).
  session.Frame();
  const eng::Vec3 from = sheep->gameObject()->position();
  const eng::Vec3 to = spawner->gameObject()->position();
  int visible = 0;
  for (int i = 0; i < n; ++i) {
    const float t = 0.2f + 0.6f * static_cast<float>(i) / static_cast<float>(n);
    eng::Vec3 at{from.x + (to.x - from.x) * t, to.y + static_cast<float>(i % 7) * 8 - 24, to.z};
    game::Enemy* e = spawner->CreateEnemy(spawner->wolfTemplate.get(), at);
    if (!e) continue;
    e->SetTrueColor({1, 0, 0, 1});
    if (!e->IsOffscreen()) ++visible;
  }
  return visible;
}

// One beam against n living wolves. Miss: the scan every beam pays (no wolf matches).
// Kill: every wolf matches and dies, with its score; the field is refilled untimed.
void BM_DamageAll(benchmark::State& state, bool kill) {
  app::Session session;
  if (!bench::StartChallenge(session, false, state)) return;
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  game::Player* sheep = game::GameRoot::PlayerMain();
  spawner->ShutDown();  // no encounter: the bench places its own wolves
  const int n = static_cast<int>(state.range(0));
  game::Beam* beam = sheep->beam.get();
  beam->SetColor(kill ? eng::Color{1, 0, 0, 1} : eng::Color{0, 0, 1, 1});
  if (FillField(session, n) != n) {
    state.SkipWithError("wolves off screen");
    return;
  }
  for (auto _ : state) {
    spawner->DamageAll(beam);
    if (kill) {
      state.PauseTiming();
      sheep->scores().DropWaitingTexts();
      FillField(session, n);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  spawner->KillAllEnemies();
  session.Stop();
  eng::Log::SetQuiet(false);
}
BENCHMARK_CAPTURE(BM_DamageAll, Miss, false)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DamageAll, KillAll, true)->Arg(10)->Arg(100)->Arg(1000)->MinTime(0.2)->Unit(benchmark::kMicrosecond);

// n wolves killed by one beam, then the frames until the last of them has left the scene
// (death waits, blood, fading, destruction). Linear play costs the same per wolf at every n:
// kill_us_per_wolf is the beam's own call, after_us_per_wolf the frames after it beyond what
// the same frames cost on an empty field; worst_frame_ms is the slowest of those frames.
void BM_MassKill(benchmark::State& state) {
  app::Session session;
  if (!bench::StartChallenge(session, false, state)) return;
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  game::Player* sheep = game::GameRoot::PlayerMain();
  spawner->ShutDown();
  const int n = static_cast<int>(state.range(0));
  game::Beam* beam = sheep->beam.get();
  beam->SetColor(eng::Color{1, 0, 0, 1});
  using Clock = std::chrono::steady_clock;
  const auto wolvesLeft = [&] {
    for (const auto& ref : spawner->spawnedEnemies())
      if (ref) return true;
    return false;
  };
  // What the frames cost with nobody on the field, to take away from the aftermath.
  spawner->KillAllEnemies();
  for (int i = 0; i < 30; ++i) session.Frame();
  const auto e0 = Clock::now();
  constexpr int cEmptyFrames = 120;
  for (int i = 0; i < cEmptyFrames; ++i) session.Frame();
  const double emptyFrame = std::chrono::duration<double>(Clock::now() - e0).count() / cEmptyFrames;
  double killSeconds = 0, afterSeconds = 0, worstFrame = 0;
  int afterFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sheep->scores().DropWaitingTexts();
    if (FillField(session, n) != n) {
      state.SkipWithError("wolves off screen");
      break;
    }
    state.ResumeTiming();
    const auto k0 = Clock::now();
    spawner->DamageAll(beam);
    const auto k1 = Clock::now();
    killSeconds += std::chrono::duration<double>(k1 - k0).count();
    for (int f = 0; f < 1200 && wolvesLeft(); ++f) {
      const auto f0 = Clock::now();
      session.Frame();
      const double s = std::chrono::duration<double>(Clock::now() - f0).count();
      worstFrame = std::max(worstFrame, s);
      afterSeconds += s;
      ++afterFrames;
    }
    if (wolvesLeft()) {
      state.SkipWithError("the dead wolves never left");
      break;
    }
  }
  const double wolves = static_cast<double>(state.iterations()) * n;
  state.counters["kill_us_per_wolf"] = 1e6 * killSeconds / wolves;
  state.counters["after_us_per_wolf"] = 1e6 * std::max(0.0, afterSeconds - afterFrames * emptyFrame) / wolves;
  state.counters["after_frames"] = static_cast<double>(afterFrames) / static_cast<double>(state.iterations());
  state.counters["worst_frame_ms"] = 1e3 * worstFrame;
  state.SetItemsProcessed(state.iterations() * n);
  spawner->KillAllEnemies();
  session.Stop();
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_MassKill)->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->Iterations(3)->Unit(benchmark::kMillisecond);

enum class FieldPart { Rules, DrawList };

// What one frame costs per living wolf with n on the field: the rules' step (Rules) or the
// building of the draw list (DrawList), less what the same costs on an empty field. Flat
// play costs the same per wolf at every n. The field is refilled (untimed) before the wolves
// reach the sheep.
void BM_FieldOfWolves(benchmark::State& state, FieldPart part) {
  app::Session session;
  if (!bench::StartChallenge(session, false, state)) return;
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  spawner->ShutDown();
  const int n = static_cast<int>(state.range(0));
  eng::DrawList list;
  using Clock = std::chrono::steady_clock;
  const auto timeFrame = [&] {
    const auto t0 = Clock::now();
    if (part == FieldPart::Rules) {
      eng::RunFrame(session.scene(), 1 / 60.0);
    } else {
      list.Clear();
      eng::SceneRenderer::Build(session.scene(), session.textures(), session.scene().screenSize(), list);
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  spawner->KillAllEnemies();
  for (int i = 0; i < 200; ++i) eng::RunFrame(session.scene(), 1 / 60.0);  // the start's wolves are gone
  constexpr int cEmptyFrames = 200;
  double empty = 0;
  for (int i = 0; i < cEmptyFrames; ++i) empty += timeFrame();
  empty /= cEmptyFrames;
  constexpr int cFramesPerField = 60;
  double total = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (frames % cFramesPerField == 0) {
      game::GameRoot::PlayerMain()->scores().DropWaitingTexts();
      FillField(session, n);
      if (part == FieldPart::DrawList) eng::RunFrame(session.scene(), 1 / 60.0);
    }
    state.ResumeTiming();
    const double s = timeFrame();
    state.SetIterationTime(s);
    total += s;
    ++frames;
  }
  state.counters["us_per_wolf"] = 1e6 * std::max(0.0, total / frames - empty) / n;
  state.counters["empty_field_us"] = 1e6 * empty;
  spawner->KillAllEnemies();
  session.Stop();
  eng::Log::SetQuiet(false);
}
BENCHMARK_CAPTURE(BM_FieldOfWolves, Rules, FieldPart::Rules)
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FieldOfWolves, DrawList, FieldPart::DrawList)
    ->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

// Ten game minutes of Challenge played by the bot, without drawing: how many times faster
// than real time the rules run (soak runs and bots depend on it). Once the sheep is bitten
// to death the frames left are cheap (no wolves, no beams), so the run is started anew,
// off the clock, and only the frames of living play are counted.
void BM_BotChallengeTenGameMinutes(benchmark::State& state) {
  constexpr int cFrames = 10 * 60 * 60;
  double gameSeconds = 0, wallSeconds = 0;
  int runs = 0, furthest = 0, kills = 0;
  const auto sheepAlive = [] {
    game::Player* sheep = game::GameRoot::PlayerMain();
    return sheep && sheep->health() && sheep->health()->number > 0;
  };
  for (auto _ : state) {
    for (int played = 0; played < cFrames;) {
      app::Session session;
      if (!bench::StartChallenge(session, true, state)) return;
      ++runs;
      if (!sheepAlive()) {
        state.SkipWithError("the sheep is not alive at the start of a run");
        return;
      }
      double start = eng::Time::realTimeSinceStartup(), end = start;
      const auto t0 = std::chrono::steady_clock::now();
      auto t1 = t0;
      while (played < cFrames && sheepAlive()) {
        session.Frame();
        ++played;
        end = eng::Time::realTimeSinceStartup();
        t1 = std::chrono::steady_clock::now();
      }
      wallSeconds += std::chrono::duration<double>(t1 - t0).count();
      gameSeconds += end - start;
      furthest = std::max(furthest, game::GameRoot::EnemySpawnerMain()->RoundNumber());
      kills += game::GameRoot::PlayerMain()->scores().Kills();
      session.Stop();
    }
  }
  eng::Log::SetQuiet(false);
  state.counters["game_per_wall"] = gameSeconds / wallSeconds;
  state.counters["runs"] = runs;
  state.counters["round"] = furthest;
  state.counters["kills"] = kills;
}
BENCHMARK(BM_BotChallengeTenGameMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
