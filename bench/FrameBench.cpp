#include <benchmark/benchmark.h>

#include "app/GameSetup.h"
#include "bench/BenchSession.h"
#include "engine/core/Log.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"

namespace {

bool SheepAlive() {
  game::Player* sheep = game::GameRoot::PlayerMain();
  return sheep && sheep->health() && sheep->health()->number > 0;
}

// One frame of Challenge in play, as the bot plays it: updates, sequences and, when drawn,
// the draw list of every camera (what a window run pays before the driver). The bot plays a
// minute untimed first so the field is busy; a run that ends is started anew off the clock.
void BM_PlayFrame(benchmark::State& state, bool draw) {
  auto session = std::make_unique<app::Session>();
  const auto start = [&] {
    session = std::make_unique<app::Session>();
    if (!bench::StartChallenge(*session, true, state)) return false;
    session->draw = draw;
    for (int i = 0; i < 3600 && SheepAlive(); ++i) session->Frame();
    return true;
  };
  if (!start()) return;
  for (auto _ : state) {
    if (!SheepAlive()) {
      state.PauseTiming();
      session->Stop();
      if (!start()) return;
      state.ResumeTiming();
    }
    session->Frame();
  }
  session->Stop();
  eng::Log::SetQuiet(false);
}
BENCHMARK_CAPTURE(BM_PlayFrame, Drawn, true)->MinTime(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayFrame, Undrawn, false)->MinTime(2)->Unit(benchmark::kMicrosecond);

}  // namespace
