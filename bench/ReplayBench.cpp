// Replays: --verify in-process, as the online service's verification workers run it, of
// the bot's Challenge run of up to ten minutes (seed 6, its longest of seeds 1 to 9: 8.7
// game minutes before the wolves win), and the size of its file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/GameSetup.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/frame/TimeManager.h"

namespace {

std::string DataDir() { return std::string(TUFTON_SOURCE_DIR) + "/data"; }

// Ten game minutes of the bot (or its whole run, if the wolves win first), recorded.
const app::Replay& TenMinuteRun() {
  static const app::Replay run = [] {
    eng::Log::SetQuiet(true);
    app::Session session;
    session.dataDir = DataDir();
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.headless = true;
    session.draw = false;
    session.seed = 6;  // the bot's longest Challenge run of seeds 1 to 9 (it does not last ten minutes)
    session.mode = app::StartMode::Challenge;
    session.autoplay = true;
    app::ReplayRecorder recorder(DataDir());
    std::optional<app::Replay> got;
    recorder.onRun = [&](const app::Replay& r) {
      if (!got) got = r;
    };
    recorder.Attach(session);
    std::string error;
    if (!session.Start(eng::BackendConfig{}, error)) return app::Replay{};
    for (int i = 0; i < 36000 && !got; ++i) session.Frame();
    {
      eng::Scene::Scope scope(&session.scene());
      recorder.Stop();
    }
    session.Stop();
    game::TimeManager::Reset();
    return got.value_or(app::Replay{});
  }();
  return run;
}

void BM_VerifyTenMinuteChallengeReplay(benchmark::State& state) {
  const app::Replay& run = TenMinuteRun();
  const std::vector<uint8_t> bytes = app::EncodeReplay(run);
  if (run.steps == 0) {
    state.SkipWithError("no run recorded");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const app::VerifyResult r = app::VerifyReplay(bytes, {DataDir()});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.ok) {
      state.SkipWithError(r.reason.c_str());
      return;
    }
  }
  const double perRun = seconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = static_cast<double>(run.steps) / 60.0 / perRun;
  state.counters["steps"] = static_cast<double>(run.steps);
  state.counters["replay_bytes"] = static_cast<double>(bytes.size());
  state.counters["commands"] = static_cast<double>(run.commands.size());
}
BENCHMARK(BM_VerifyTenMinuteChallengeReplay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
