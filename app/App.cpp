#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/FrameStats.h"
#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/ScoresReport.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/platform/Backend.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureStore.h"
#include "engine/services/LocalGamesService.h"
#include "engine/store/Settings.h"
#include "game/frame/GameRoot.h"
#include "game/services/ServiceCatalog.h"
#include "game/frame/VerboseLogHandler.h"
#include "game/services/SocialServices.h"
#include "engine/store/UserPaths.h"

namespace app {

namespace {

// Where the window was left, kept in the settings store.
constexpr const char* cppWindowX = "WindowX";
constexpr const char* cppWindowY = "WindowY";
constexpr const char* cppWindowWidth = "WindowWidth";
constexpr const char* cppWindowHeight = "WindowHeight";
constexpr const char* cppWindowFullscreen = "WindowFullscreen";

std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  // Installed: under the prefix the program sits in (PREFIX/bin/tufton reads
  // PREFIX/share/tufton/data), wherever it is started from.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "tufton" / "data";
    if (fs::exists(installed / "scene.json", ec)) return installed.string();
  }
  // Next to the executable's source tree when run from a build, else the current folder.
  if (fs::exists(fs::path(TUFTON_SOURCE_DIR) / "data" / "scene.json")) return (fs::path(TUFTON_SOURCE_DIR) / "data").string();
  return "data";
}

void OpenServiceScreen(eng::LocalGamesService& service, const std::string& name) {
  if (name == "leaderboard") game::SocialServices::ShowLeaderboardsUI(game::GameRoot::LastGameTypePlayed, true);
  if (name == "leaderboards") game::SocialServices::ShowLeaderboardsUI(game::GameRoot::LastGameTypePlayed, false);
  if (name == "achievements") game::SocialServices::ShowAchievementsUI();
  // A preview: the notice of the first achievement, recording nothing.
  if (name == "unlock" && !service.achievementCatalog().empty()) service.PreviewUnlockNotice(service.achievementCatalog()[0]);
}

}  // namespace

int Run(int argc, char** argv, AllocationCounter allocations) {
  ParseResult parsed = ParseOptions(argc, argv);
  if (parsed.exit) {
    if (!parsed.out.empty()) std::cout << parsed.out;
    if (!parsed.err.empty()) std::cerr << parsed.err;
    return parsed.status;
  }
  const Options& opt = parsed.options;

  // Before the first thing that can log (the settings file may be moved aside), so every
  // line carries the time and frame.
  game::VerboseLogHandler::EmitTraces = opt.trace;
  game::VerboseLogHandler::Install();
  if (!opt.profileDir.empty()) eng::UserPaths::SetProfileDir(opt.profileDir);
  if (eng::UserPaths::EnsureDir(eng::UserPaths::StateDir())) eng::Log::SetLogFile(eng::UserPaths::LogFile());
  const std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  if (opt.scores) return PrintScores(dataDir);
  eng::Settings::Open(eng::UserPaths::SettingsFile());

  // This platform's games service: a local one, kept with the user's data.
  eng::LocalGamesService service(eng::UserPaths::DatabaseFile());
  eng::GamesService::SetPlatformClient(&service);

  Session session;
  session.dataDir = dataDir;
  session.cacheDir = eng::UserPaths::CacheDir();
  session.assetsDir = (std::filesystem::path(session.dataDir).parent_path() / "assets").string();
  session.headless = opt.headless;
  session.sceneName = opt.scene;
  session.seed = opt.seed;
  session.trace = opt.trace;
  session.fixedStep = opt.fixedStep;
  session.mode = opt.mode;
  session.autoplay = opt.autoplay || opt.autoplayRounds.has_value();
  session.autoplayRounds = opt.autoplayRounds;
  eng::BackendConfig config;
  // The window comes back as it was left, unless the command line says otherwise.
  if (!opt.headless && eng::Settings::GetInt(cppWindowWidth) > 0 && eng::Settings::GetInt(cppWindowHeight) > 0) {
    config.width = eng::Settings::GetInt(cppWindowWidth);
    config.height = eng::Settings::GetInt(cppWindowHeight);
    config.hasPosition = true;
    config.x = eng::Settings::GetInt(cppWindowX);
    config.y = eng::Settings::GetInt(cppWindowY);
    config.fullscreen = eng::Settings::GetInt(cppWindowFullscreen) == 1;
  }
  if (opt.window) {
    config.width = opt.window->width;
    config.height = opt.window->height;
  }
  if (opt.fullscreen) config.fullscreen = true;

  std::string error;
  if (!session.Start(config, error)) {
    eng::Log::Error("tufton: " + error);
    std::cerr << "tufton: cannot start: " << error << "\n";
    return 1;
  }
  service.SetCatalog(game::ServiceCatalog::AchievementList(), game::ServiceCatalog::Leaderboards());
  int frames = 0;
  FrameStats stats;
  const bool countAllocations = opt.stats && allocations.on && allocations.count;
  if (opt.stats) {
    session.timed = true;
    stats.Reserve(opt.frames ? static_cast<size_t>(*opt.frames) : 60 * 60 * 10);
  }
  // Headless, nobody sees a picture but the screenshot's: build it only for the frame the
  // screenshot shows (the last counted one). Without a frame count the last frame is not
  // known in advance, so every frame is drawn as before.
  const bool drawOnlyLast = opt.headless && opt.frames.has_value();
  while (!eng::Application::quitRequested) {
    if (drawOnlyLast) session.draw = !opt.screenshot.empty() && frames + 1 >= *opt.frames;
    if (opt.stats) {
      const auto t0 = std::chrono::steady_clock::now();
      const uint64_t before = countAllocations ? allocations.count->load() : 0;
      if (countAllocations) allocations.on->store(true);
      const bool more = session.Frame();
      if (countAllocations) allocations.on->store(false);
      const uint64_t made = countAllocations ? allocations.count->load() - before : 0;
      if (!more) break;
      stats.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), session.lastTiming.update,
                session.lastTiming.draw, countAllocations ? std::optional<uint64_t>(made) : std::nullopt);
    } else if (!session.Frame()) {
      break;
    }
    ++frames;
    // Once signed in (its answer comes on the second frame).
    if (frames == 4 && !opt.serviceScreen.empty()) OpenServiceScreen(service, opt.serviceScreen);
    if (opt.frames && frames >= *opt.frames) break;
  }
  int status = 0;
  if (!opt.screenshot.empty() && !session.Screenshot(opt.screenshot)) status = 1;
  if (eng::WindowState w; session.backend().GetWindowState(w) && w.width > 0 && w.height > 0) {
    eng::Settings::SetInt(cppWindowX, w.x);
    eng::Settings::SetInt(cppWindowY, w.y);
    eng::Settings::SetInt(cppWindowWidth, w.width);
    eng::Settings::SetInt(cppWindowHeight, w.height);
    eng::Settings::SetInt(cppWindowFullscreen, w.fullscreen ? 1 : 0);
  }
  session.Stop();
  eng::Settings::Save();
  if (opt.stats) std::cout << stats.Report() << std::endl;
  return status;
}

}  // namespace app
