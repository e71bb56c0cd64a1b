// The palette as players with the three common colour-vision deficiencies see it: each
// render colour through the simulations of Machado, Oliveira and Fernandes (2009, severity
// 1, applied in linear RGB), compared pairwise with CIEDE2000. The pairs that come out
// closer than 10 are printed per simulation; every pair of palette colours must differ in
// its colour marks, and the marks themselves carry no hue.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/color/ColorMap.h"
#include "game/ui/ColorMarks.h"
#include "tools/lineup/ColorDifference.h"

namespace {

using Mat = std::array<std::array<double, 3>, 3>;
using Vec = lineup::Rgb;

// Severity 1 of each deficiency, on linear RGB.
const Mat kProtanopia = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const Mat kDeuteranopia = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const Mat kTritanopia = {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// Linear RGB, clamped, in and out.
Vec Simulate(const Mat& m, Vec srgb) {
  Vec lin{lineup::SrgbToLinear(srgb[0]), lineup::SrgbToLinear(srgb[1]), lineup::SrgbToLinear(srgb[2])}, out{};
  for (int i = 0; i < 3; ++i) {
    out[i] = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    out[i] = std::min(1.0, std::max(0.0, out[i]));
  }
  return out;
}

// A colour's marks in words: circle, triangle, square, each off, half or full.
std::string Spelled(eng::Color in) {
  // The trailing space in "off " pads it to four letters, which keeps the printed columns aligned.
  auto level = [](float v) { return v >= 1 ? "full" : (v > 0 ? "half" : "off "); };
  return std::string("circle ") + level(in.r) + " triangle " + level(in.g) + " square " + level(in.b);
}

TEST(ColorVision, DeltaE2000MatchesPublishedPairs) {
  // From Sharma, Wu and Dalal's table of test data for the formula.
  struct Case {
    Vec a, b;
    double expected;
  };
  const Case cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
      {{50, 2.8361, -74.0200}, {50, 0, -82.7485}, 3.4412},
      {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
      {{50, -1.1848, -84.8006}, {50, 0, -82.7485}, 1.0000},
      {{50, -0.9009, -85.5211}, {50, 0, -82.7485}, 1.0000},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, -1, 2}, {50, 0, 0}, 2.3669},
      // Hues on either side of the wrap at 360 degrees, and of the mean's choice of side.
      {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0009}, 7.1792},
      {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0010}, 7.1792},
      {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0011}, 7.2195},
      {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0012}, 7.2195},
      {{50, -0.0010, 2.4900}, {50, 0.0009, -2.4900}, 4.8045},
      {{50, -0.0010, 2.4900}, {50, 0.0010, -2.4900}, 4.8045},
      {{50, -0.0010, 2.4900}, {50, 0.0011, -2.4900}, 4.7461},
      {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
      {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
      {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
      {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
      {{50, 2.5, 0}, {50, 3.2972, 0}, 1.0000},
      {{50, 2.5, 0}, {50, 1.8634, 0.5757}, 1.0000},
      {{50, 2.5, 0}, {50, 3.2592, 0.3350}, 1.0000},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
      {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
      {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
      {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
      {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
      {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
      {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(lineup::DeltaE2000(c.a, c.b), c.expected, 1e-4) << c.a[0] << ", " << c.a[1] << ", " << c.a[2];
    EXPECT_NEAR(lineup::DeltaE2000(c.b, c.a), c.expected, 1e-4) << "the difference is the same both ways";
  }
}

TEST(ColorVision, ConfusablePairsDifferInTheirMarks) {
  std::string error;
  auto map = game::ColorMap::LoadFile(std::string(TUFTON_SOURCE_DIR) + "/data/palette.json", error);
  ASSERT_NE(map, nullptr) << error;
  const auto& pairs = map->colorPairs;
  ASSERT_EQ(pairs.size(), 27u);

  auto marks = [](eng::Color in) {
    return std::string(game::ColorMarks::MarkImage(0, in.r)) + game::ColorMarks::MarkImage(1, in.g) +
           game::ColorMarks::MarkImage(2, in.b);
  };
  const struct {
    const char* name;
    const Mat* m;
  } sims[] = {{"protanopia", &kProtanopia}, {"deuteranopia", &kDeuteranopia}, {"tritanopia", &kTritanopia}};
  for (const auto& sim : sims) {
    std::printf("Render colours closer than CIEDE2000 10 under %s:\n", sim.name);
    int hard = 0;
    for (size_t i = 0; i < pairs.size(); ++i)
      for (size_t j = i + 1; j < pairs.size(); ++j) {
        const eng::Color ci = pairs[i].RenderColor(), cj = pairs[j].RenderColor();
        const double d = lineup::DeltaE2000(lineup::LabFromLinear(Simulate(*sim.m, {ci.r, ci.g, ci.b})),
                                              lineup::LabFromLinear(Simulate(*sim.m, {cj.r, cj.g, cj.b})));
        if (d >= 10) continue;
        ++hard;
        std::printf("  %-14s %-14s dE %5.2f   marks %s | %s\n", pairs[i].name.c_str(), pairs[j].name.c_str(), d,
                    Spelled(pairs[i].input).c_str(), Spelled(pairs[j].input).c_str());
        EXPECT_NE(marks(pairs[i].input), marks(pairs[j].input)) << pairs[i].name << " / " << pairs[j].name;
      }
    std::printf("  (%d pairs)\n", hard);
  }
  // Every pair, hard to tell or not, differs in its marks.
  std::set<std::string> seen;
  for (const auto& p : pairs) EXPECT_TRUE(seen.insert(marks(p.input)).second) << p.name;
}

TEST(ColorVision, MarksAreDrawnWithoutHue) {
  // Only greys: the marks must read the same to every eye.
  const std::regex colour("#([0-9a-fA-F]{6})");
  for (const char* ch : {"r", "g", "b"})
    for (int level = 0; level < 3; ++level) {
      const std::string path = std::string(TUFTON_SOURCE_DIR) + "/assets/art/mark_" + ch + "_" + std::to_string(level) + ".svg";
      std::ifstream in(path);
      // A missing drawing ends the test at once, while a tinted one is reported and the scan goes
      // on.
      ASSERT_TRUE(in) << path;
      std::stringstream ss;
      ss << in.rdbuf();
      const std::string svg = ss.str();
      for (std::sregex_iterator it(svg.begin(), svg.end(), colour), end; it != end; ++it) {
        // Group 1 holds the six digits without the hash sign, two for each channel.
        const std::string hex = (*it)[1];
        const int r = std::stoi(hex.substr(0, 2), nullptr, 16), g = std::stoi(hex.substr(2, 2), nullptr, 16),
                  b = std::stoi(hex.substr(4, 2), nullptr, 16);
        // Neighbouring channels may differ by up to 12 of 255, so a slightly tinted grey such as
        // #808a94 (128, 138, 148) still passes.
        EXPECT_TRUE(std::abs(r - g) <= 12 && std::abs(g - b) <= 12) << path << " uses #" << hex;
      }
    }
}

}  // namespace
