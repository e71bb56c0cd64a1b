/*
 * Brings a session up to its first frame with fixed inputs, so that benchmarks start from the same
 * state.
 */
#include "bench/BenchSession.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/store/UserPaths.h"

namespace bench {

bool StartChallenge(app::Session& session, bool autoplay, benchmark::State& state) {
  // The final 0 keeps a value already in the environment, so a caller can still pick another
  // driver.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const auto profile = std::filesystem::temp_directory_path() / "tufton-bench-profile";
  // Must come before SettingsFile() is asked for, so that the settings open under the temporary
  // profile.
  eng::UserPaths::SetProfileDir(profile.string());
  eng::Settings::Open(eng::UserPaths::SettingsFile());
  eng::Log::SetQuiet(true);
  session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  session.seed = 3;
  session.mode = app::StartMode::Challenge;
  session.autoplay = autoplay;
  session.draw = false;
  std::string error;
  if (!session.Start(eng::BackendConfig{}, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  session.Frame();
  return true;
}

}  // namespace bench
