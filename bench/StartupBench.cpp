/*
 * Times a whole app session inside the benchmark process, from start through one frame to stop,
 * with a new Session for each pass. The profile directory, settings and quiet log are set up once,
 * outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/store/UserPaths.h"

namespace {

// Headless start-up to the first frame: art, data and the scene, then one frame.
void BM_HeadlessStartupToFirstFrame(benchmark::State& state) {
  // The name is fixed and the directory is not removed here, so files left by an earlier run are
  // still present.
  const auto profile = std::filesystem::temp_directory_path() / "tufton-bench-profile";
  eng::UserPaths::SetProfileDir(profile.string());
  eng::Settings::Open(eng::UserPaths::SettingsFile());
  eng::Log::SetQuiet(true);
  for (auto _ : state) {
    app::Session session;
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.seed = 1;
    std::string error;
    if (!session.Start(eng::BackendConfig{}, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    session.Frame();
    session.Stop();
  }
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_HeadlessStartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
