// Walks through every screen of the game headless, the way a player would, and saves a
// picture of each: tufton_tour [output folder] [--window] [--size WxH] [--css-ratio R] [--check] [--sizes]
// [--pieces SCREEN]. --css-ratio plays a phone's page of R screen pixels per CSS pixel.
// With --check it also lists, per screen, the widgets that cover each other (see the layout
// test, which fails on them); --sizes adds text too small to read and controls too small
// for a finger.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "game/GameData.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "app/Watching.h"
#include "engine/core/Scene.h"
#include "engine/services/LocalGamesService.h"
#include "engine/store/Settings.h"
#include "game/services/ServiceCatalog.h"
#include "tools/tour/LayoutCheck.h"
#include "tools/tour/Tour.h"
#include "tools/tour/TourRules.h"

int main(int argc, char** argv) {
  // "--window" after the folder: the pictures come from a real window (under Xvfb, say).
  bool window = false, check = false, sizes = false;
  float cssRatio = 1;
  std::string piecesOf;  // a screen whose measured pieces are listed, to see what the check saw
  std::string profile;   // a player's folder whose settings and games records the tour starts from
  eng::BackendConfig config;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--window") window = true;
    if (a == "--check") check = true;
    if (a == "--sizes") check = sizes = true;
    if (a == "--pieces" && i + 1 < argc) piecesOf = argv[i + 1];
    if (a == "--css-ratio" && (i + 1 >= argc || std::sscanf(argv[i + 1], "%f", &cssRatio) != 1 || cssRatio <= 0)) {
      std::fprintf(stderr, "tufton_tour: --css-ratio wants a number above 0, such as 2\n");
      return 1;
    }
    if (a == "--profile" && i + 1 < argc) profile = argv[i + 1];
    if (a == "--size" && (i + 1 >= argc || std::sscanf(argv[i + 1], "%dx%d", &config.width, &config.height) != 2)) {
      std::fprintf(stderr, "tufton_tour: --size wants WxH, such as 720x1280\n");
      return 1;
    }
  }
  if (!window) setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const std::string out = argc > 1 ? argv[1] : ".";
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "tufton_tour: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  // The boards and awards come from a games service of the tour's own, kept beside the pictures.
  const std::string db = out + "/tour-games.db";
  std::filesystem::remove(db, ec);
  if (!profile.empty()) {
    // Copies, so the tour's own play leaves the player's files as they were.
    const std::string settings = out + "/tour-settings.json";
    std::filesystem::remove(settings, ec);
    std::filesystem::copy_file(profile + "/games.db", db, ec);
    std::filesystem::copy_file(profile + "/settings.json", settings, ec);
    eng::Settings::Open(settings);
  }
  app::Session session;
  eng::LocalGamesService* service = &session.UseService<eng::LocalGamesService>(db);
  session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  session.seed = 3;
  session.headless = !window;
  session.fixedStep = true;  // the tour counts its waits in steps, in a window too
  std::string error;
  if (!session.Start(config, error)) {
    std::fprintf(stderr, "tufton_tour: %s\n", error.c_str());
    return 1;
  }
  service->SetCatalog(session.data().catalog.achievements, session.data().catalog.leaderboards);
  // Every run kept in the store as the program keeps it, so its Watch buttons have a run.
  app::ReplayRecorder recorder(session.dataDir);
  recorder.onRun = [&](const app::Replay& run) {
    service->KeepReplay(app::BoardOfRun(run), run.score, app::EncodeReplay(run));
  };
  recorder.Attach(session);
  app::WatchInGame watch(session, session.dataDir);
  watch.Attach();
  tour::Tour walk(session);
  walk.afterFrame = [&] {
    watch.AfterFrame();
    // The session takes the backend's ratio when the screen changes: a phone's page keeps its own.
    session.scene().SetPixelsPerCss(cssRatio);
  };
  walk.watching = [&] { return watch.watching(); };
  walk.service = service;
  int faults = 0;
  walk.look = [&](const std::string& name) {
    session.Screenshot(out + "/" + name + ".png");
    tour::LayoutRules rules = tour::GameLayoutRules();
    if (sizes) tour::HoldToFingerSizes(rules, cssRatio);
    if (name == piecesOf)
      for (const tour::Piece& p : tour::Gather(session.scene(), rules))
        std::printf("%d %s [%s] at %.0f,%.0f size %.0fx%.0f order %d control %d\n", static_cast<int>(p.kind), p.path.c_str(),
                    p.text.c_str(), p.rect.x, p.rect.y, p.rect.w, p.rect.h, p.order, p.control);
    if (!check) return;
    for (const std::string& f : tour::Check(tour::Gather(session.scene(), rules), session.scene().screenSize(), rules)) {
      std::printf("%s: %s\n", name.c_str(), f.c_str());
      ++faults;
    }
  };
  const bool ok = walk.Run(error);
  if (!ok) std::fprintf(stderr, "tufton_tour: %s\n", error.c_str());
  session.Stop();
  session.service.reset();
  std::filesystem::remove(db, ec);
  if (!profile.empty()) {
    // Copies, so the tour's own play leaves the player's files as they were.
    const std::string settings = out + "/tour-settings.json";
    std::filesystem::remove(settings, ec);
    std::filesystem::copy_file(profile + "/games.db", db, ec);
    std::filesystem::copy_file(profile + "/settings.json", settings, ec);
    eng::Settings::Open(settings);
  }
  return ok ? (faults ? 2 : 0) : 1;
}
