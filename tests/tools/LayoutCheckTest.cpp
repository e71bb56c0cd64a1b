// The layout check: what it calls a fault on hand-made screens, and the screen tour at
// every window shape, where it must find none beyond the faults still listed as known; a
// phone's shapes are held to touch sizes too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/Replay.h"
#include "app/ReplayRecorder.h"
#include "app/Watching.h"
#include "game/GameData.h"
#include "engine/core/Scene.h"
#include "engine/services/LocalGamesService.h"
#include "engine/store/Settings.h"
#include "game/frame/TimeManager.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"
#include "tools/tour/LayoutCheck.h"
#include "tools/tour/Tour.h"
#include "tools/tour/TourRules.h"

namespace {

using tour::Piece;

Piece Make(Piece::Kind kind, const std::string& path, eng::Rect r, int order, int control = -1, bool panel = false) {
  Piece p;
  p.kind = kind;
  p.path = path;
  p.text = kind == Piece::Text ? "WORDS" : "";
  p.rect = r;
  p.order = order;
  p.control = control;
  p.panel = panel;
  p.plate = kind == Piece::Control;
  return p;
}

TEST(LayoutCheck, CallsAFaultWhatAPlayerWouldSeeAsOneWidgetOnAnother) {
  const eng::Vec2 screen{1000, 500};
  const Piece button = Make(Piece::Control, "/UI/Button", {100, 100, 200, 60}, 10);
  const Piece plate = Make(Piece::Art, "/UI/Button", {100, 100, 200, 60}, 10, 0);
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    bool fault;
  };
  const std::vector<Case> cases = {
      {"a label inside its own button", {button, plate, Make(Piece::Text, "/UI/Button/Label", {140, 110, 120, 40}, 11, 0)}, false},
      {"a label filling its button edge to edge", {button, plate, Make(Piece::Text, "/UI/Button/Label", {101, 110, 198, 40}, 11, 0)}, true},
      {"a caption under another button", {button, plate, Make(Piece::Text, "/UI/Caption", {250, 120, 200, 40}, 5)}, true},
      {"a caption beside a button", {button, plate, Make(Piece::Text, "/UI/Caption", {320, 120, 200, 40}, 5)}, false},
      {"a panel drawn over a button", {button, plate, Make(Piece::Art, "/UI/Prompt", {0, 0, 400, 200}, 20)}, true},
      {"a plate behind a button", {button, plate, Make(Piece::Art, "/UI/Plate", {0, 0, 400, 200}, 1, -1, true)}, false},
      {"a mark hidden under a button", {button, plate, Make(Piece::Art, "/UI/Mark", {120, 110, 20, 20}, 1)}, true},
      {"two buttons on each other", {button, plate, Make(Piece::Control, "/UI/Other", {250, 100, 200, 60}, 10)}, true},
      {"two buttons whose edges meet", {button, plate, Make(Piece::Control, "/UI/Other", {298, 100, 200, 60}, 10)}, false},
      {"text drawn under a panel", {Make(Piece::Text, "/UI/Name", {500, 300, 100, 30}, 5), Make(Piece::Art, "/UI/Prompt", {450, 280, 300, 80}, 9)}, true},
      {"text on its panel", {Make(Piece::Text, "/UI/Name", {500, 300, 100, 30}, 9), Make(Piece::Art, "/UI/Plate", {450, 280, 300, 80}, 5, -1, true)}, false},
      {"text running out of its panel", {Make(Piece::Text, "/UI/Name", {700, 300, 100, 30}, 9), Make(Piece::Art, "/UI/Plate", {450, 280, 300, 80}, 5, -1, true)}, true},
      {"two texts on each other", {Make(Piece::Text, "/UI/A", {500, 300, 100, 30}, 5), Make(Piece::Text, "/UI/B", {550, 310, 100, 30}, 6)}, true},
      {"text off the screen's edge", {Make(Piece::Text, "/UI/A", {950, 300, 100, 30}, 5)}, true},
      {"a button on the sheep", {button, plate, Make(Piece::Actor, "/Sheep", {250, 60, 100, 100}, 0)}, true},
      {"the sheep clear of the buttons", {button, plate, Make(Piece::Actor, "/Sheep", {400, 60, 100, 100}, 0)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> faults = tour::Check(c.pieces, screen, {});
    EXPECT_EQ(!faults.empty(), c.fault) << (faults.empty() ? std::string("no fault") : faults.front());
  }
  // A meant overlap, listed, is none.
  tour::LayoutRules rules;
  rules.allowed = {{"/UI/Ring", "/UI/Button", "the ring round the focused button"}};
  EXPECT_TRUE(tour::Check({button, plate, Make(Piece::Art, "/UI/Ring", {90, 90, 220, 80}, 20)}, screen, rules).empty());
}

// Held to finger sizes, text printed too small to read and a control too small to hit are
// faults; the same at the limit are not.
TEST(LayoutCheck, HeldToFingerSizesCallsSmallTextAndSmallControlsFaults) {
  const eng::Vec2 screen{844, 390};
  tour::LayoutRules rules;
  tour::HoldToFingerSizes(rules, 1);
  auto text = [](float px) {
    Piece p = Make(Piece::Text, "/UI/Caption", {100, 100, 4 * px, px}, 5);
    p.textPx = px;
    return p;
  };
  auto button = [](float w, float h) {
    Piece c = Make(Piece::Control, "/UI/Button", {400, 100, w, h}, 10);
    c.boxed = c.seen = true;
    return c;
  };
  struct Case {
    const char* name;
    Piece piece;
    bool fault;
  };
  const std::vector<Case> cases = {
      {"a caption of 9 px", text(9), true},     {"a caption of 12 px", text(12), false},
      {"a button 120 x 36", button(120, 36), true}, {"a knob 30 wide", button(30, 60), true},
      {"a button 44 x 44", button(44, 44), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> faults = tour::Check({c.piece}, screen, rules);
    EXPECT_EQ(!faults.empty(), c.fault) << (faults.empty() ? std::string("no fault") : faults.front());
    // Without the sizes asked for, size is no fault.
    EXPECT_TRUE(tour::Check({c.piece}, screen, {}).empty());
  }
  // The sizes are CSS pixels: a screen of two pixels to one asks for twice as many.
  tour::HoldToFingerSizes(rules, 2);
  EXPECT_FALSE(tour::Check({text(20)}, screen, rules).empty());
  EXPECT_TRUE(tour::Check({text(24)}, screen, rules).empty());
}

// The faults the tour still finds, by a part of their line and the shapes that show them:
// each is one being fixed. A listed fault a shape no longer shows fails there too, so the
// list only shrinks.
struct Known {
  const char* part;
  const char* shapes;
};
const std::vector<Known> kKnownFaults = {};

bool Lists(const char* shapes, const std::string& shape) {
  const std::string list = std::string(" ") + shapes + " ";
  return list.find(" " + shape + " ") != std::string::npos;
}

struct Shape {
  const char* name;
  int w, h;
  bool fingers = false;  // a phone's shape (a desktop window's pixels are CSS pixels): text and controls of touch size
};

class TourShapes : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    eng::Settings::DeleteAll();
    game::SocialServices::ResetState();
    dir_ = std::filesystem::temp_directory_path() / ("tufton-tour-" + std::to_string(getpid()) + "-" + GetParam().name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    service_ = &session_.UseService<eng::LocalGamesService>((dir_ / "games.db").string());
    service_->clock = [] { return int64_t{1766500000}; };
    service_->SetLockstep(true);  // the tour steps frames: each answer on the frame after its request
  }
  void TearDown() override {
    watch_.reset();
    session_.afterStep = nullptr;
    recorder_.reset();
    session_.Stop();
    game::TimeManager::Reset();
    session_.service.reset();
    service_ = nullptr;
    game::SocialServices::ResetState();
    eng::Settings::DeleteAll();
    std::filesystem::remove_all(dir_);
  }
  app::Session session_;
  eng::LocalGamesService* service_ = nullptr;  // the session's
  std::filesystem::path dir_;
  // The session calls them after every step.
  std::unique_ptr<app::ReplayRecorder> recorder_;
  std::unique_ptr<app::WatchInGame> watch_;
};

TEST_P(TourShapes, EveryScreenIsWholeAndUntouchedByItsNeighbours) {
  session_.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  session_.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  session_.seed = 3;
  session_.fixedStep = true;
  eng::BackendConfig config;
  config.width = GetParam().w;
  config.height = GetParam().h;
  std::string error;
  ASSERT_TRUE(session_.Start(config, error)) << error;
  service_->SetCatalog(session_.data().catalog.achievements, session_.data().catalog.leaderboards);

  tour::LayoutRules rules = tour::GameLayoutRules();
  if (GetParam().fingers) tour::HoldToFingerSizes(rules, 1);
  const std::string shape = GetParam().name;
  std::vector<std::string> fresh;
  std::map<std::string, int> seen;  // known fault -> lines it matched
  std::vector<std::string> screens;
  // Every run kept as the program keeps it, so the Watch buttons have a run to play and the
  // replay they start is looked at too.
  recorder_ = std::make_unique<app::ReplayRecorder>(session_.dataDir);
  recorder_->onRun = [this](const app::Replay& run) {
    service_->KeepReplay(app::BoardOfRun(run), run.score, app::EncodeReplay(run));
  };
  recorder_->Attach(session_);
  watch_ = std::make_unique<app::WatchInGame>(session_, session_.dataDir);
  watch_->Attach();
  tour::Tour walk(session_);
  walk.afterFrame = [this] { watch_->AfterFrame(); };
  walk.watching = [this] { return watch_->watching(); };
  walk.service = service_;
  walk.look = [&](const std::string& screen) {
    screens.push_back(screen);
    for (const std::string& f : tour::Check(tour::Gather(session_.scene(), rules), session_.scene().screenSize(), rules)) {
      bool known = false;
      for (const Known& k : kKnownFaults)
        if (Lists(k.shapes, shape) && f.find(k.part) != std::string::npos) known = true, ++seen[k.part];
      if (!known) fresh.push_back(screen + ": " + f);
    }
  };
  ASSERT_TRUE(walk.Run(error)) << error;
  for (const char* screen : {"title", "main_menu", "picker", "run_new_colour", "round_complete_done", "pause", "death",
                             "name_entry", "easy_game_over_zero", "easy_game_over_score", "arcade_complete", "boards",
                             "achievements", "achievement_notice", "tutorial_item_use", "practice_locked", "about_no_browser", "watching"})
    EXPECT_NE(std::find(screens.begin(), screens.end(), screen), screens.end()) << "the tour never showed " << screen;
  for (const std::string& f : fresh) ADD_FAILURE() << f;
  for (const Known& k : kKnownFaults)
    if (Lists(k.shapes, shape) && !seen.count(k.part))
      ADD_FAILURE() << "fixed at " << shape << ", so no longer known: " << k.part;
}

INSTANTIATE_TEST_SUITE_P(Shapes, TourShapes,
                         ::testing::Values(Shape{"16x9", 1280, 720}, Shape{"4x3", 1024, 768}, Shape{"21x9", 2560, 1080},
                                           Shape{"9x16", 720, 1280, true}, Shape{"phone_landscape", 844, 390, true},
                                           Shape{"phone_landscape_wide", 915, 412, true}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
