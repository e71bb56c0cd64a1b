// The rules' own sine and arctangent agree with the C library's to well within what a
// float holds, over the ranges the game feeds them (large phases included).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/RuleMath.h"

TEST(RuleMath, SineAndArctangentMatchTheLibrary) {
  for (double x = -30000; x <= 30000; x += 12.345) EXPECT_NEAR(eng::RuleSin(x), std::sin(x), 1e-9) << x;
  for (double x = -7; x <= 7; x += 0.001) EXPECT_NEAR(eng::RuleSin(x), std::sin(x), 1e-12) << x;
  const double cases[][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {-1, -1}, {3, -4}, {-0.5, 1e-6}, {1e6, 1}, {0, 0}};
  for (const auto& c : cases) EXPECT_NEAR(eng::RuleAtan2(c[0], c[1]), std::atan2(c[0], c[1]), 1e-12) << c[0] << "," << c[1];
  for (double a = -3.1; a < 3.1; a += 0.01) EXPECT_NEAR(eng::RuleAtan2(std::sin(a), std::cos(a)), a, 1e-12) << a;
}
