#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/GameSetup.h"
#include "bench/AllocCounter.h"
#include "bench/BenchSession.h"
#include "engine/core/Log.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"

namespace {

enum class FrameKind { Rules, Drawn, Window };

// Heap allocations per frame of steady play: the bot plays seeded Challenge through the
// program's own session; after the first seconds (art, pools and buffers warm), each frame's
// allocations on the game's thread are counted. Rules: headless without drawing; Drawn:
// headless building the draw list; Window: the SDL backend, on whatever video driver the
// environment names (dummy unless SDL_VIDEODRIVER says otherwise: run under xvfb-run with
// SDL_VIDEODRIVER=x11 for a real window).
void BM_AllocationsPerFrame(benchmark::State& state, FrameKind kind) {
  // The window's software drawing is slow: its run is counted over fewer frames.
  constexpr int cWarmFrames = 900, cWarmDrawnFrames = 120;
  const int countedFrames = kind == FrameKind::Window ? 600 : 3600;
  std::vector<uint64_t> perFrame;
  perFrame.reserve(static_cast<size_t>(countedFrames));
  uint64_t bytes = 0;
  for (auto _ : state) {
    app::Session session;
    session.headless = kind != FrameKind::Window;
    session.fixedStep = true;  // one step per counted frame in the window too
    if (!bench::StartChallenge(session, true, state)) return;
    const auto sheepAlive = [] {
      game::Player* sheep = game::GameRoot::PlayerMain();
      return sheep && sheep->health() && sheep->health()->number > 0;
    };
    for (int i = 0; i < cWarmFrames; ++i) session.Frame();
    // Drawing from here on; its first frames fill the caches a picture needs.
    session.draw = kind != FrameKind::Rules;
    for (int i = 0; i < cWarmDrawnFrames; ++i) session.Frame();
    perFrame.clear();
    bytes = 0;
    for (int i = 0; i < countedFrames && sheepAlive(); ++i) {
      const bench::AllocCount before = bench::ThreadAllocations();
      session.Frame();
      const bench::AllocCount after = bench::ThreadAllocations();
      perFrame.push_back(after.allocations - before.allocations);
      bytes += after.bytes - before.bytes;
    }
    session.Stop();
  }
  eng::Log::SetQuiet(false);
  if (perFrame.empty()) {
    state.SkipWithError("the sheep died before steady play");
    return;
  }
  uint64_t total = 0;
  for (uint64_t n : perFrame) total += n;
  std::vector<uint64_t> sorted = perFrame;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&](double q) { return static_cast<double>(sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]); };
  const double frames = static_cast<double>(perFrame.size());
  state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
  state.counters["median"] = at(0.5);
  state.counters["p99"] = at(0.99);
  state.counters["max"] = static_cast<double>(sorted.back());
  state.counters["frames"] = frames;
  state.counters["zero_frames_pct"] =
      100.0 * static_cast<double>(std::count(perFrame.begin(), perFrame.end(), uint64_t{0})) / frames;
}
BENCHMARK_CAPTURE(BM_AllocationsPerFrame, Rules, FrameKind::Rules)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllocationsPerFrame, Drawn, FrameKind::Drawn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllocationsPerFrame, Window, FrameKind::Window)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
