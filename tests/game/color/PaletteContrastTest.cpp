// Colours told apart at a glance. The palette's render colours are compared pairwise with
// CIEDE2000, and so are the wolves as the real scene draws them on each background: every
// palette colour's wolf against the backdrop wherever a wolf's body can be while it walks,
// and against every other colour's wolf on the same background. The closest figures are
// printed, so a retune shows what it bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/store/Settings.h"
#include "game/color/ColorMap.h"
#include "game/frame/TimeManager.h"
#include "tests/support/TempPath.h"
#include "tools/lineup/ColorDifference.h"
#include "tools/lineup/Lineup.h"

namespace {

constexpr double kPaletteApart = 12;  // between any two render colours
constexpr double kDrawnApart = 10;    // between wolves as drawn, and from the backdrop

lineup::Lab LabOf(eng::Color c) { return lineup::LabFromSrgb({c.r, c.g, c.b}); }

struct Near {
  double deltaE;
  std::string what;
  bool operator<(const Near& o) const { return deltaE < o.deltaE; }
};

void PrintClosest(const char* title, std::vector<Near> all, size_t n) {
  std::sort(all.begin(), all.end());
  std::printf("%s:\n", title);
  for (size_t i = 0; i < std::min(n, all.size()); ++i) std::printf("  %5.1f  %s\n", all[i].deltaE, all[i].what.c_str());
}

TEST(PaletteContrast, EveryTwoRenderColoursAreFarEnoughApart) {
  std::string error;
  auto map = game::ColorMap::LoadFile(std::string(TUFTON_SOURCE_DIR) + "/data/palette.json", error);
  ASSERT_NE(map, nullptr) << error;
  const auto& pairs = map->colorPairs;
  ASSERT_EQ(pairs.size(), 27u);
  std::vector<Near> all;
  for (size_t i = 0; i < pairs.size(); ++i)
    for (size_t j = i + 1; j < pairs.size(); ++j) {
      const double d = lineup::DeltaE2000(LabOf(pairs[i].RenderColor()), LabOf(pairs[j].RenderColor()));
      all.push_back({d, pairs[i].name + " / " + pairs[j].name});
      EXPECT_GE(d, kPaletteApart) << pairs[i].name << " / " << pairs[j].name;
      // Far apart by eye is far apart for the beam too: one colour's beam never kills another's wolf.
      EXPECT_FALSE(game::ColorMap::IsColorMatch(pairs[i].RenderColor(), pairs[j].RenderColor()))
          << pairs[i].name << " / " << pairs[j].name;
    }
  PrintClosest("Closest render colours", all, 5);
}

TEST(PaletteContrast, TheDifferenceCatchesColoursTooCloseToTell) {
  // The measure the palette is held to tells a near miss from a clear difference.
  struct Case {
    eng::Color a, b;
    bool apart;
  };
  const Case cases[] = {
      {{0, 1, 0, 1}, {0.6f, 1, 0.1f, 1}, false},  // a bright green and a lime of the same light
      {{1, 1, 0, 1}, {1, 0.98f, 0.6f, 1}, false},  // yellow and a pale yellow
      {{1, 0, 0, 1}, {0.5f, 0, 0, 1}, true},       // red and dark red
      {{0, 0, 1, 1}, {0, 0, 0.5f, 1}, true},       // blue and dark blue
  };
  for (const Case& c : cases)
    EXPECT_EQ(lineup::DeltaE2000(LabOf(c.a), LabOf(c.b)) >= kPaletteApart, c.apart)
        << c.a.r << "," << c.a.g << "," << c.a.b << " / " << c.b.r << "," << c.b.g << "," << c.b.b;
}

struct WolvesOnTheField : ::testing::Test {
  app::Session session;
  std::string settingsBefore;
  void SetUp() override {
    // Showing a background marks it visited: in a store of the test's own.
    settingsBefore = eng::Settings::Path();
    eng::Settings::Open(TestTempPath("lineup-settings.json").string());
    eng::Settings::DeleteAll();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.seed = 7;
    std::string error;
    ASSERT_TRUE(session.Start(eng::BackendConfig{}, error)) << error;
  }
  void TearDown() override {
    session.Stop();
    game::TimeManager::Reset();
    eng::Settings::DeleteAll();
    eng::Settings::Open(settingsBefore);
  }
};

TEST_F(WolvesOnTheField, EveryColourStandsOutFromTheBackdropAndFromTheOthers) {
  const std::filesystem::path folder = TestTempPath("lineup");
  std::filesystem::create_directories(folder);
  for (game::eBackground background : lineup::Backgrounds()) {
    lineup::Line line;
    std::string error;
    ASSERT_TRUE(lineup::TakeLine(session, background, folder.string(), line, error)) << error;
    ASSERT_EQ(line.wolves.size(), 27u);
    const std::vector<lineup::Patch> patches = lineup::BackdropPatches(line);
    ASSERT_FALSE(patches.empty()) << line.name;

    std::vector<lineup::Lab> bodies;
    for (const lineup::Wolf& wolf : line.wolves) {
      const lineup::Lab body = lineup::LabFromSrgb(lineup::BodyColor(line.withWolves, wolf.body));
      // The box must show the body itself, not an outline or a wolf in front: most of its
      // pixels are the body's colour.
      int same = 0, all = 0;
      for (int y = wolf.body.y; y < wolf.body.y + wolf.body.h; ++y)
        for (int x = wolf.body.x; x < wolf.body.x + wolf.body.w; ++x, ++all)
          if (lineup::DeltaE2000(lineup::LabFromSrgb(line.withWolves.At(x, y)), body) < 3) ++same;
      EXPECT_GE(same * 5, all * 4) << wolf.name << " on " << line.name << ": its body is hidden";
      bodies.push_back(body);
    }

    std::vector<Near> fromBackdrop, fromWolves;
    for (size_t i = 0; i < bodies.size(); ++i) {
      Near nearest{1e9, ""};
      for (const lineup::Patch& p : patches) {
        const double d = lineup::DeltaE2000(bodies[i], lineup::LabFromSrgb(p.mean));
        if (d < nearest.deltaE)
          nearest = {d, line.wolves[i].name + " at " + std::to_string(p.box.x) + "," + std::to_string(p.box.y)};
      }
      fromBackdrop.push_back(nearest);
      EXPECT_GE(nearest.deltaE, kDrawnApart) << line.name << ": " << nearest.what;
      for (size_t j = i + 1; j < bodies.size(); ++j) {
        const double d = lineup::DeltaE2000(bodies[i], bodies[j]);
        fromWolves.push_back({d, line.wolves[i].name + " / " + line.wolves[j].name});
        EXPECT_GE(d, kDrawnApart) << line.name << ": " << line.wolves[i].name << " / " << line.wolves[j].name;
      }
    }
    PrintClosest((line.name + ": wolves closest to the backdrop").c_str(), fromBackdrop, 3);
    PrintClosest((line.name + ": wolves closest to each other").c_str(), fromWolves, 2);
  }
}

}  // namespace
