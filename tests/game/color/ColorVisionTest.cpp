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

namespace {

using Mat = std::array<std::array<double, 3>, 3>;
using Vec = std::array<double, 3>;

// Severity 1 of each deficiency, on linear RGB.
const Mat kProtanopia = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const Mat kDeuteranopia = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const Mat kTritanopia = {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// The sRGB decoding curve, straight near black and a power above it. For example, 0.5 decodes to
// about 0.214.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The matrices hold for linear light, so the channels are decoded before the product. Each matrix
// row sums to 1 within rounding, which leaves white and greys as they were. The result stays
// linear because Lab expects that.
Vec Simulate(const Mat& m, Vec srgb) {
  Vec lin{ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])}, out{};
  for (int i = 0; i < 3; ++i) {
    out[i] = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    // Coefficients below 0 or above 1 can push a channel out of range: pure green under protanopia
    // gives red 1.053 and blue -0.048, held to 1 and 0.
    out[i] = std::min(1.0, std::max(0.0, out[i]));
  }
  return out;  // linear
}

// Linear RGB (sRGB primaries, D65) to CIELAB.
Vec Lab(Vec lin) {
  const double X = 0.4124564 * lin[0] + 0.3575761 * lin[1] + 0.1804375 * lin[2];
  const double Y = 0.2126729 * lin[0] + 0.7151522 * lin[1] + 0.0721750 * lin[2];
  const double Z = 0.0193339 * lin[0] + 0.1191920 * lin[1] + 0.9503041 * lin[2];
  // The straight piece below 216/24389, about 0.0089, replaces the cube root where its slope would
  // grow without limit near zero.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  // The divisors are the D65 white point and equal the sums of the rows above, so white comes out
  // as L 100, a 0, b 0.
  const double fx = f(X / 0.95047), fy = f(Y / 1.0), fz = f(Z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// A colour's marks in words: circle, triangle, square, each off, half or full.
std::string Spelled(eng::Color in) {
  // The trailing space in "off " pads it to four letters, which keeps the printed columns aligned.
  auto level = [](float v) { return v >= 1 ? "full" : (v > 0 ? "half" : "off "); };
  return std::string("circle ") + level(in.r) + " triangle " + level(in.g) + " square " + level(in.b);
}

constexpr double kPi = 3.14159265358979323846;
double Deg(double rad) { return rad * 180 / kPi; }
double Rad(double deg) { return deg * kPi / 180; }

// CIEDE2000 with kL = kC = kH = 1.
double DeltaE2000(Vec a, Vec b) {
  const double L1 = a[0], a1 = a[1], b1 = a[2], L2 = b[0], a2 = b[1], b2 = b[2];
  const double C1 = std::hypot(a1, b1), C2 = std::hypot(a2, b2), Cbar = (C1 + C2) / 2;
  // G is close to 0.5 for near-greys and falls towards 0 as chroma grows, so stretching a by 1 + G
  // matters mainly for weak colours.
  const double G = 0.5 * (1 - std::sqrt(std::pow(Cbar, 7) / (std::pow(Cbar, 7) + std::pow(25.0, 7))));
  const double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
  const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
  auto hue = [](double bb, double ap) {
    // A pure grey has no hue. It gets 0, and the chroma product tests below keep that 0 from being
    // treated as a real angle.
    if (bb == 0 && ap == 0) return 0.0;
    double h = Deg(std::atan2(bb, ap));
    return h < 0 ? h + 360 : h;
  };
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  const double dLp = L2 - L1, dCp = C2p - C1p;
  double dhp = 0;
  if (C1p * C2p != 0) {
    dhp = h2p - h1p;
    // Takes the short way round the circle: from 350 to 10 degrees the raw difference is -340,
    // which becomes 20.
    if (dhp > 180) dhp -= 360;
    else if (dhp < -180) dhp += 360;
  }
  const double dHp = 2 * std::sqrt(C1p * C2p) * std::sin(Rad(dhp / 2));
  const double Lbp = (L1 + L2) / 2, Cbp = (C1p + C2p) / 2;
  // If either colour is grey, its hue is 0, so the plain sum is already the other colour's hue and
  // must not be halved.
  double hbp = h1p + h2p;
  if (C1p * C2p != 0) {
    // The mean must lie on the shorter arc. Hues 350 and 30 are 320 apart and add up to 380, so
    // the mean is (380 - 360) / 2 = 10, not 190.
    if (std::fabs(h1p - h2p) <= 180) hbp = (h1p + h2p) / 2;
    else hbp = (h1p + h2p < 360) ? (h1p + h2p + 360) / 2 : (h1p + h2p - 360) / 2;
  }
  const double T = 1 - 0.17 * std::cos(Rad(hbp - 30)) + 0.24 * std::cos(Rad(2 * hbp)) +
                   0.32 * std::cos(Rad(3 * hbp + 6)) - 0.20 * std::cos(Rad(4 * hbp - 63));
  const double dTheta = 30 * std::exp(-std::pow((hbp - 275) / 25, 2));
  const double Rc = 2 * std::sqrt(std::pow(Cbp, 7) / (std::pow(Cbp, 7) + std::pow(25.0, 7)));
  const double Sl = 1 + 0.015 * std::pow(Lbp - 50, 2) / std::sqrt(20 + std::pow(Lbp - 50, 2));
  const double Sc = 1 + 0.045 * Cbp, Sh = 1 + 0.015 * Cbp * T;
  // This term ties chroma and hue differences together. It matters only around hue 275, in the
  // blues, because dTheta dies away quickly on both sides, and Rc makes it vanish for weak
  // colours.
  const double Rt = -std::sin(Rad(2 * dTheta)) * Rc;
  return std::sqrt(std::pow(dLp / Sl, 2) + std::pow(dCp / Sc, 2) + std::pow(dHp / Sh, 2) + Rt * (dCp / Sc) * (dHp / Sh));
}

TEST(ColorVision, DeltaE2000MatchesPublishedPairs) {
  // From Sharma, Wu and Dalal's table of test data for the formula.
  struct Case {
    Vec a, b;
    double expected;
  };
  const Case cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
      {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  // The tolerance fits the four decimals of the published results. DeltaE2000 is checked on its
  // own here because the palette test below relies on its distances.
  for (const Case& c : cases) EXPECT_NEAR(DeltaE2000(c.a, c.b), c.expected, 1e-4);
}

TEST(ColorVision, ConfusablePairsDifferInTheirMarks) {
  std::string error;
  auto map = game::ColorMap::LoadFile(std::string(TUFTON_SOURCE_DIR) + "/data/palette.json", error);
  ASSERT_NE(map, nullptr) << error;
  const auto& pairs = map->colorPairs;
  ASSERT_EQ(pairs.size(), 27u);

  // Marks come from the input colour, one image per channel, whereas the distances below are
  // measured on the render colour the player sees.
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
        const double d = DeltaE2000(Lab(Simulate(*sim.m, {ci.r, ci.g, ci.b})), Lab(Simulate(*sim.m, {cj.r, cj.g, cj.b})));
        // Pairs at 10 or more are neither printed nor counted. The number of close pairs does not
        // fail the test; only equal marks do.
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
  // insert reports false for a combination already seen. Three marks with three states allow 27
  // combinations, just enough for 27 colours, so two states sharing an image would make colours
  // collide.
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
