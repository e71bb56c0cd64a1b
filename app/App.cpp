#include "app/App.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/FrameStats.h"
#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "app/ScoresReport.h"
#include "app/Watching.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/UtcDate.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/platform/Backend.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureStore.h"
#include "engine/services/LocalGamesService.h"
#include "game/frame/DailyChallenge.h"
#include "engine/services/OnlineGamesService.h"
#include "engine/store/Settings.h"
#include "game/frame/GameRoot.h"
#include "game/GameData.h"
#include "game/services/ServiceCatalog.h"
#include "game/frame/VerboseLogHandler.h"
#include "game/services/SocialServices.h"
#include "game/ui/ReplayControls.h"
#include "engine/store/UserPaths.h"
#include "engine/services/OnlineApi.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/platform/web/WebPage.h"
#endif

namespace app {

namespace {

// Where the window was left, kept in the settings store.
// The name the user's folders and the log file go by.
constexpr const char* kFolderName = "tufton";
constexpr const char* cppWindowX = "WindowX";
constexpr const char* cppWindowY = "WindowY";
constexpr const char* cppWindowWidth = "WindowWidth";
constexpr const char* cppWindowHeight = "WindowHeight";
constexpr const char* cppWindowFullscreen = "WindowFullscreen";
constexpr const char* cppWindowUncapped = "WindowUncapped";  // 1: no vsync, as --uncapped
// The games server's address ("https://host"); empty: this device's boards only.
constexpr const char* cppServiceUrl = "ServiceUrl";

void OpenServiceScreen(eng::LocalGamesService& service, const std::string& name) {
  if (name == "leaderboard") game::SocialServices::ShowLeaderboardsUI(game::GameRoot::LastGameTypePlayed(), true);
  if (name == "leaderboards") game::SocialServices::ShowLeaderboardsUI(game::GameRoot::LastGameTypePlayed(), false);
  if (name == "achievements") game::SocialServices::ShowAchievementsUI();
  if (name == "daily") service.ShowLeaderboardUI(game::GameRoot::LeaderboardDailyId());
  // A preview: the notice of the first achievement, recording nothing.
  if (name == "unlock" && !service.achievementCatalog().empty()) service.PreviewUnlockNotice(service.achievementCatalog()[0]);
}

// The program from its options to its end, in steps: the desktop runs the frames in a
// loop; the browser runs one frame per animation frame and never comes back to main.
class Program {
 public:
  explicit Program(AllocationCounter allocations) : allocations_(allocations) {}

  // Everything up to the first frame. False when the program is done already: Status()
  // says how it ended.
  bool Begin(int argc, char** argv) {
    ParseResult parsed = ParseOptions(argc, argv);
    if (parsed.exit) {
      if (!parsed.out.empty()) std::cout << parsed.out;
      if (!parsed.err.empty()) std::cerr << parsed.err;
      status_ = parsed.status;
      return false;
    }
    opt_ = parsed.options;
    const Options& opt = opt_;
    // A day still to come has no run yet: its seed is known, but nobody may play it early.
    if (opt.date) {
      const int64_t today = eng::utc::DayOfUtcSeconds(static_cast<int64_t>(std::time(nullptr)));
      if (*opt.date > today) {
        std::cerr << "tufton: --date " << eng::utc::FormatDate(*opt.date) << " is after today ("
                  << eng::utc::FormatDate(today) << " UTC): that day's run is not out yet\n";
        status_ = 1;
        return false;
      }
    }
    if (!opt.verify.empty()) {
      status_ = Verify(opt.verify, opt.dataDir);
      return false;
    }

    // Before the first thing that can log (the settings file may be moved aside), so every
    // line carries the time and frame.
    game::VerboseLogHandler::EmitTraces = opt.trace;
    game::VerboseLogHandler::Install();
    eng::UserPaths::SetAppName(kFolderName);
    if (!opt.profileDir.empty()) eng::UserPaths::SetProfileDir(opt.profileDir);
    const std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    if (opt.scores) {
      // Only prints: not even the log file is made.
      status_ = PrintScores(dataDir, opt.serviceUrl);
      return false;
    }
    if (eng::UserPaths::EnsureDir(eng::UserPaths::StateDir())) eng::Log::SetLogFile(eng::UserPaths::LogFile());
    eng::Settings::Open(eng::UserPaths::SettingsFile());
    // A replay watched changes nothing of the player's: what its run would mark (items used,
    // backgrounds seen) stays in memory and is dropped at the end.
    if (!opt.replay.empty()) eng::Settings::Hold();

    // This platform's games service: a local one, kept with the user's data, and beside it
    // the games server the command line or the settings name. A replay watched submits
    // nothing: it plays signed out.
    if (opt.replay.empty()) {
      std::string serviceUrl = opt.serviceUrl;
      if (serviceUrl.empty()) {
        serviceUrl = eng::Settings::GetString(cppServiceUrl);
        std::string why;
        if (!serviceUrl.empty() && !eng::OnlineApi::CheckUrl(serviceUrl, why)) {
          eng::Log::Warning("The games server setting " + std::string(cppServiceUrl) + " is not used: " + why);
          serviceUrl.clear();
        }
      }
      if (!serviceUrl.empty()) {
        eng::Log::Info("Games server: " + serviceUrl);
        auto& online = session_.UseService<eng::OnlineGamesService>(eng::UserPaths::DatabaseFile(), serviceUrl,
                                                                    eng::UserPaths::DeviceSecretFile());
        // A score goes to the server with the replay of the run that made it, or not at all.
        online.proofOfRun = [this](const std::string&, int64_t score) -> std::optional<eng::OnlineGamesService::RunProof> {
          if (!lastRun_ || lastRun_->ending != Replay::Ending::Over || lastRun_->score != score) return std::nullopt;
          eng::OnlineGamesService::RunProof proof;
          const std::vector<uint8_t> bytes = EncodeReplay(*lastRun_);
          proof.replay.assign(bytes.begin(), bytes.end());
          proof.round = std::max(1, lastRun_->round);
          proof.kills = lastRun_->kills;
          return proof;
        };
        service_ = &online;
      }
      if (!service_) service_ = &session_.UseService<eng::LocalGamesService>(eng::UserPaths::DatabaseFile());
      // Runs that must repeat frame for frame get every answer on the frame after it was asked.
      service_->SetLockstep(opt.headless || opt.fixedStep);
    }

    session_.dataDir = dataDir;
#ifndef __EMSCRIPTEN__
    // (The page keeps its files in memory, where a cache would only hold everything twice.)
    session_.cacheDir = eng::UserPaths::CacheDir();
#endif
    session_.assetsDir = (std::filesystem::path(session_.dataDir).parent_path() / "assets").string();
    session_.headless = opt.headless;
    session_.sceneName = opt.scene;
    session_.seed = opt.seed;
    session_.trace = opt.trace;
    session_.fixedStep = opt.fixedStep;
    session_.audioOut = opt.audioOut;
    session_.mode = opt.mode;
    session_.dailyDate = opt.date;
    session_.autoplay = opt.autoplay || opt.autoplayRounds.has_value();
    session_.autoplayRounds = opt.autoplayRounds;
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
    config.vsync = !(opt.uncapped || eng::Settings::GetInt(cppWindowUncapped) == 1);

    std::string error;
    if (!opt.replay.empty()) {
      if (opt.replay.rfind("last:", 0) == 0 || opt.replay.rfind("best:", 0) == 0) {
        if (!LoadKept(opt.replay, dataDir, watched_, error)) {
          std::cerr << "tufton: " << error << "\n";
          status_ = 1;
          return false;
        }
      } else if (opt.replay.rfind("world:", 0) == 0) {
        if (!LoadWorldBest(opt.replay.substr(6), opt.serviceUrl, dataDir, watched_, error)) {
          std::cerr << "tufton: " << error << "\n";
          status_ = 1;
          return false;
        }
      } else if (!ReadReplayFile(opt.replay, watched_, error)) {
        std::cerr << "tufton: " << error << "\n";
        status_ = 1;
        return false;
      }
      player_ = std::make_unique<ReplayPlayer>(watched_);
      player_->Prepare(session_);
      speed_ = opt.replaySpeed;
      session_.speed = speed_;
    } else {
      recorder_ = std::make_unique<ReplayRecorder>(dataDir);
      recorder_->onRun = [this](const Replay& run) { KeepRun(run); };
      recorder_->Attach(session_);
    }
    if (!session_.Start(config, error)) {
      eng::Log::Error("tufton: " + error);
      std::cerr << "tufton: cannot start: " << error << "\n";
      status_ = 1;
      return false;
    }
    if (player_) {
      eng::Scene::Scope scope(&session_.scene());
      game::ReplayControls::Create();
      if (game::ReplayControls* bar = session_.scene().FindBehaviour<game::ReplayControls>()) bar->SetSpeed(speed_);
    } else {
      // Watch buttons play their runs here, in this window, and come back.
      watch_ = std::make_unique<WatchInGame>(session_, dataDir);
      watch_->Attach();
    }
    if (service_) {
      service_->SetCatalog(session_.data().catalog.achievements, session_.data().catalog.leaderboards);
      // The daily board says how many days in a row the player has played.
      service_->boardNote = [](const std::string&) { return game::DailyChallenge::StreakLine(); };
    }
    countAllocations_ = opt.stats && allocations_.on && allocations_.count;
    if (opt.stats) {
      session_.timed = true;
      stats_.Reserve(opt.frames ? static_cast<size_t>(*opt.frames) : 60 * 60 * 10);
    }
    // Headless, nobody sees a picture but the screenshot's: build it only for the frame the
    // screenshot shows (the last counted one). Without a frame count the last frame is not
    // known in advance, so every frame is drawn as before.
    drawOnlyLast_ = opt.headless && opt.frames.has_value();
    return true;
  }

  // One frame. False when the program should end.
  bool Step() {
    const Options& opt = opt_;
    if (eng::Application::quitRequested) return false;
    if (drawOnlyLast_) session_.draw = !opt.screenshot.empty() && frames_ + 1 >= *opt.frames;
    if (opt.stats) {
      const auto t0 = std::chrono::steady_clock::now();
      const uint64_t before = countAllocations_ ? allocations_.count->load() : 0;
      if (countAllocations_) allocations_.on->store(true);
      const bool more = session_.Frame();
      if (countAllocations_) allocations_.on->store(false);
      const uint64_t made = countAllocations_ ? allocations_.count->load() - before : 0;
      if (!more) return false;
      stats_.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                 session_.lastTiming.update, session_.lastTiming.draw,
                 countAllocations_ ? std::optional<uint64_t>(made) : std::nullopt);
    } else if (!session_.Frame()) {
      return false;
    }
    ++frames_;
    if (player_ && !WatchReplay()) return false;
    if (watch_) watch_->AfterFrame();
    // Once signed in (the store answers from its own thread, a few frames in), or after two
    // seconds of frames without a sign-in, to show what a signed-out player sees.
    if (!serviceScreenShown_ && !opt.serviceScreen.empty() && service_ && frames_ >= 4 &&
        (service_->IsAuthenticated() || frames_ >= 120)) {
      serviceScreenShown_ = true;
      OpenServiceScreen(*service_, opt.serviceScreen);
    }
    if (opt.frames && frames_ >= *opt.frames) return false;
    return true;
  }

  // After the last frame: the screenshot, the window's place, the settings.
  int End() {
    watch_.reset();  // a replay being watched gives the game back first
    if (recorder_) {
      eng::Scene::Scope scope(&session_.scene());
      recorder_->Stop();
    }
    if (!opt_.screenshot.empty() && !session_.Screenshot(opt_.screenshot)) status_ = 1;
    eng::Settings::Release();  // the window's place is kept, a watched run's marks are not
    if (eng::WindowState w; session_.backend().GetWindowState(w) && w.width > 0 && w.height > 0) {
      eng::Settings::SetInt(cppWindowX, w.x);
      eng::Settings::SetInt(cppWindowY, w.y);
      eng::Settings::SetInt(cppWindowWidth, w.width);
      eng::Settings::SetInt(cppWindowHeight, w.height);
      eng::Settings::SetInt(cppWindowFullscreen, w.fullscreen ? 1 : 0);
    }
    session_.Stop();
    // What the last moments kept (the run's score) goes to the server now if it answers soon.
    if (auto* online = dynamic_cast<eng::OnlineGamesService*>(service_)) online->Drain(cDrainSeconds);
    eng::Settings::Save();
    if (opt_.stats) std::cout << stats_.Report() << std::endl;
    return status_;
  }

  static constexpr double cDrainSeconds = 3;  // the longest the program waits for the server when it ends
  int Status() const { return status_; }
  bool Headless() const { return opt_.headless; }

 private:
  // "last:BOARD" or "best:BOARD": the run the games store keeps for that board.
  static bool LoadKept(const std::string& which, const std::string& dataDir, Replay& out, std::string& error) {
    const std::string kind = which.substr(0, 4);
    std::string board = which.substr(5);
    // A mode's name stands for its board as the game's own data names it.
    if (board == "challenge" || board == "easy" || board == "insanity") {
      const std::optional<game::ServiceCatalog> catalog = game::ServiceCatalog::Load(dataDir, error);
      if (!catalog) return false;
      board = board == "insanity" ? catalog->InsanityBoard() : catalog->ChallengeBoard();
    }
    eng::LocalGamesService store(eng::UserPaths::DatabaseFile());
    store.SetLockstep(true);
    bool signedIn = false, answered = false;
    std::vector<uint8_t> bytes;
    std::string why;
    store.Authenticate([&](const eng::ServiceResult& r) { signedIn = r.ok(); });
    for (int i = 0; i < 100 && !signedIn; ++i) store.Pump();
    store.LoadReplay(board, kind, [&](const eng::ServiceResult& r, std::vector<uint8_t> data) {
      answered = true;
      why = r.message;
      bytes = std::move(data);
    });
    for (int i = 0; i < 100 && !answered; ++i) store.Pump();
    if (!signedIn || !answered || !why.empty()) {
      error = "the games store has no " + kind + " run of " + board + (why.empty() ? "" : ": " + why);
      return false;
    }
    if (bytes.empty()) {
      error = "no " + kind + " run of " + board + " is kept yet";
      return false;
    }
    if (!DecodeReplay(bytes, out, error)) {
      error = "the kept " + kind + " run of " + board + ": " + error;
      return false;
    }
    return true;
  }

  // "world:BOARD": the world's best proven run on the games server's board (the daily
  // board alone is today's), fetched before the program starts.
  static bool LoadWorldBest(std::string board, std::string url, const std::string& dataDir, Replay& out,
                            std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)board, (void)url, (void)dataDir, (void)out;
    error = "the page cannot wait for the games server before it starts; watch the world's runs from the boards";
    return false;
#else
    if (url.empty()) url = eng::Settings::GetString(cppServiceUrl);
    std::string why;
    if (url.empty() || !eng::OnlineApi::CheckUrl(url, why)) {
      error = "world:" + board + " needs the games server (--service URL)" + (why.empty() ? "" : ": " + why);
      return false;
    }
    // A board kept per day, named alone, is today's.
    const std::optional<game::ServiceCatalog> catalog = game::ServiceCatalog::Load(dataDir, error);
    if (!catalog) return false;
    for (const eng::LeaderboardDefinition& def : catalog->leaderboards)
      if (def.id == board && def.period == "day")
        board = eng::DayBoardId(board, game::daily::DayOfUtcSeconds(static_cast<int64_t>(std::time(nullptr))));
    // A board read: it needs no account, and makes none.
    eng::OnlineApi api(url, eng::UserPaths::DeviceSecretFile());
    std::string bytes;
    eng::LeaderboardEntry whose;
    const eng::ServiceResult r = api.LoadTopReplay(board, eng::BoardPeriod::AllTime, bytes, whose);
    if (!r.ok()) {
      error = "the world's best run of " + board + ": " + r.message;
      return false;
    }
    if (!DecodeReplay(std::vector<uint8_t>(bytes.begin(), bytes.end()), out, error)) {
      error = "the world's best run of " + board + ": " + error;
      return false;
    }
    std::cout << "Watching " << whose.playerName << "'s run of " << whose.score << " points, the world's best of "
              << board << std::endl;
    return true;
#endif
  }

  static int Verify(const std::string& path, const std::string& dataDirOption) {
    eng::Log::SetQuiet(true);
    Replay replay;
    std::string error;
    if (!ReadReplayFile(path, replay, error)) {
      std::cerr << "tufton: " << error << "\n";
      return 1;
    }
    VerifyOptions options;
    options.dataDir = dataDirOption;
    const VerifyResult r = VerifyReplay(replay, options);
    std::cout << Describe(r) << std::endl;
    return r.ok ? 0 : 1;
  }

  static std::string Describe(const VerifyResult& r) {
    std::string line = "score " + std::to_string(r.score) + ", kills " + std::to_string(r.kills) + ", round " +
                       std::to_string(r.round) + ", " + std::to_string(r.steps) + " steps; ";
    if (r.ok) return line + "all " + std::to_string(r.hashesChecked) + " state hashes matched";
    return line + (r.hashesChecked > 0 ? std::to_string(r.hashesChecked) + " state hashes matched, then " : "") +
           r.reason;
  }

  // The run just played: kept in the games store as its board's last run (and best, when
  // it scored more), and written to --record's file (the first run of the start).
  void KeepRun(const Replay& run) {
    lastRun_ = run;
    // The day's run is kept on that day's board: the day's best own run is its best.
    if (service_) service_->KeepReplay(BoardOfRun(run), run.score, EncodeReplay(run));
    if (!opt_.record.empty() && !recordWritten_) {
      std::string error;
      if (WriteReplayFile(opt_.record, run, error))
        eng::Log::Info("Replay: wrote " + opt_.record + " (" + std::to_string(run.steps) + " steps)");
      else
        eng::Log::Error("Replay: " + error);
      recordWritten_ = true;
    }
  }

  // The viewer's bar: 1x, 2x and 4x, pause and the way out, on buttons and keys. At the
  // replay's end the picture holds (headless, the program ends and says how it went).
  bool WatchReplay() {
    eng::Scene::Scope scope(&session_.scene());
    if (player_->Done()) {
      if (!replayTold_) {
        replayTold_ = true;
        std::cout << Describe(player_->Result()) << std::endl;
        status_ = player_->Result().ok ? 0 : 1;
        if (opt_.headless) return false;
        session_.speed = 0;
      }
      // The last picture stays a moment, then the window closes.
      if (++framesAfterEnd_ > 180) return false;
    }
    // The bar's buttons and keys choose.
    game::ReplayControls* bar = session_.scene().FindBehaviour<game::ReplayControls>();
    if (bar && session_.speed <= 0) bar->WhileHeld();
    if (bar && bar->leaveAsked()) return false;
    if (player_->Done()) {
      if (bar) bar->SetEnded(true);
      return true;
    }
    if (bar) {
      speed_ = bar->speed();
      paused_ = bar->paused();
    }
    session_.speed = paused_ ? 0 : speed_;
    return true;
  }

  AllocationCounter allocations_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::unique_ptr<ReplayPlayer> player_;
  Replay watched_;
  bool recordWritten_ = false;
  bool replayTold_ = false;
  int framesAfterEnd_ = 0;
  bool paused_ = false;
  int speed_ = 1;
  Options opt_;
  eng::LocalGamesService* service_ = nullptr;  // the session's, when it has one
  std::optional<Replay> lastRun_;  // the latest run played, as its replay
  Session session_;
  std::unique_ptr<WatchInGame> watch_;  // after the session: it gives the game back first
  FrameStats stats_;
  bool countAllocations_ = false;
  bool drawOnlyLast_ = false;
  bool serviceScreenShown_ = false;
  int frames_ = 0;
  int status_ = 0;
};

#ifdef __EMSCRIPTEN__
void WebFrame(void* arg) {
  auto* program = static_cast<Program*>(arg);
  // A run without a window has no picture to wait for: it takes as many frames as fit in
  // a few milliseconds, so a seeded bot run finishes quickly and the page stays alive.
  const double until = emscripten_get_now() + (program->Headless() ? 12.0 : 0.0);
  do {
    if (!program->Step()) {
      emscripten_cancel_main_loop();
      const bool playerLeft = eng::Application::quitRequested;
      const int status = program->End();
      eng::WebProgramEnded(status, playerLeft);
      return;
    }
  } while (emscripten_get_now() < until);
}
#endif

}  // namespace

int Run(int argc, char** argv, AllocationCounter allocations) {
#ifdef __EMSCRIPTEN__
  // The page's frames drive the game from here on; the program lives until the page goes.
  static Program* program = new Program(allocations);
  if (!program->Begin(argc, argv)) {
    eng::WebProgramEnded(program->Status(), false);
    return program->Status();
  }
  emscripten_set_main_loop_arg(WebFrame, program, 0, 1);
  return 0;
#else
  Program program(allocations);
  if (!program.Begin(argc, argv)) return program.Status();
  while (program.Step()) {
  }
  return program.End();
#endif
}

}  // namespace app
