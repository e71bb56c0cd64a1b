#include <gtest/gtest.h>

#include <functional>

#include "game/frame/Utilities.h"

using game::Utilities;

TEST(Ease, PennerFormsStartAtBAndEndAtBPlusC) {
  struct Case {
    const char* name;
    // A function pointer loses default arguments, so the back ease is wrapped in lambdas: one
    // leaves the overshoot at its default, the other passes 3.
    std::function<float(float, float, float, float)> f;
  };
  const Case cases[] = {
      {"bounce", Utilities::EaseOutBounce_Penner},
      {"back", [](float t, float b, float c, float d) { return Utilities::EaseInOutBackElastic_Penner(t, b, c, d); }},
      {"back s", [](float t, float b, float c, float d) { return Utilities::EaseInOutBackElastic_Penner(t, b, c, d, 3); }},
      {"out", Utilities::EaseOut_Penner},
  };
  for (const auto& tc : cases) {
    EXPECT_NEAR(tc.f(0, 2, 5, 3), 2.0f, 1e-5f) << tc.name;
    EXPECT_NEAR(tc.f(3, 2, 5, 3), 7.0f, 1e-5f) << tc.name;
    // A negative change with a duration below one: the run goes from -4 down to -4 + -6 = -10.
    EXPECT_NEAR(tc.f(0, -4, -6, 0.5f), -4.0f, 1e-5f) << tc.name;
    EXPECT_NEAR(tc.f(0.5f, -4, -6, 0.5f), -10.0f, 1e-5f) << tc.name;
  }
}

TEST(Ease, BounceSegments) {
  // One value inside each of the four parabolas, on the unit ease.
  EXPECT_NEAR(Utilities::EaseOutBounce_Penner(0.2f, 0, 1, 1), 7.5625f * 0.04f, 1e-6f);
  EXPECT_NEAR(Utilities::EaseOutBounce_Penner(0.5f, 0, 1, 1), 0.765625f, 1e-5f);
  EXPECT_NEAR(Utilities::EaseOutBounce_Penner(0.8f, 0, 1, 1), 0.94f, 1e-5f);
  EXPECT_NEAR(Utilities::EaseOutBounce_Penner(0.95f, 0, 1, 1), 0.984375f + 7.5625f * 0.00454544f * 0.00454544f, 1e-5f);
  // Touches the end at each bounce boundary and never passes it.
  EXPECT_NEAR(Utilities::EaseOutBounce_Penner(1 / 2.75f, 0, 1, 1), 1.0f, 1e-5f);
  for (int i = 0; i <= 100; ++i) EXPECT_LE(Utilities::EaseOutBounce_Penner(static_cast<float>(i) / 100.0f, 0, 1, 1), 1.00001f) << i;
}

TEST(Ease, BackCurveOvershootsBothEnds) {
  // A quarter of the way the curve is behind the start: c/2 x 0.25 x (3.5949094 x 0.5 - 2.5949094).
  EXPECT_NEAR(Utilities::EaseInOutBackElastic_Penner(0.25f, 0, 1, 1), -0.09968184f, 1e-6f);
  // The curve is symmetric about its midpoint, so this is 1 minus the value at a quarter.
  EXPECT_NEAR(Utilities::EaseInOutBackElastic_Penner(0.75f, 0, 1, 1), 1.09968184f, 1e-6f);
  EXPECT_NEAR(Utilities::EaseInOutBackElastic_Penner(0.5f, 0, 1, 1), 0.5f, 1e-6f);
  // The default overshoot is 1.70158.
  for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
    EXPECT_NEAR(Utilities::EaseInOutBackElastic_Penner(t, 1, 2, 1),
                Utilities::EaseInOutBackElastic_Penner(t, 1, 2, 1, 1.70158f), 1e-5f);
  // A larger overshoot reaches further behind the start.
  EXPECT_LT(Utilities::EaseInOutBackElastic_Penner(0.25f, 0, 1, 1, 4), -0.2f);
}

TEST(Ease, StartEndAndProgressForms) {
  EXPECT_NEAR(Utilities::EaseOut_Penner(0.5f, 0, 1, 1), 0.75f, 1e-6f);
  EXPECT_FLOAT_EQ(Utilities::EaseOut(10, 20, 0.5f), 17.5f);
  // Progress outside 0 to 1 is held at the nearer end, so -1 gives the start and 3 the end.
  EXPECT_FLOAT_EQ(Utilities::EaseOut(10, 20, -1), 10.0f);
  EXPECT_FLOAT_EQ(Utilities::EaseOut(10, 20, 3), 20.0f);
  EXPECT_NEAR(Utilities::EaseOutBounce(10, 20, 7), 20.0f, 1e-4f);
  // The end lies below the start here, so dipping behind the start means rising above 1, to about
  // 1.0498.
  EXPECT_NEAR(Utilities::EaseInOutBackElastic(1, 0.5f, 0.25f), 1 - 0.5f * -0.09968184f, 1e-5f);
  EXPECT_NEAR(Utilities::EaseOutBounce(0.5f, 10.0f, 20.0f, 1.0f), 17.65625f, 1e-4f);

  const eng::Vec3 a(0, 10, -2), b(4, 0, -2);
  const eng::Vec3 mid = Utilities::EaseOutBounce(0.5f, a, b, 1);
  EXPECT_NEAR(mid.x, 4 * 0.765625f, 1e-4f);
  EXPECT_NEAR(mid.y, 10 - 10 * 0.765625f, 1e-4f);
  // Both ends share this z, so the change is zero and the overshoot or bounce of the other axes
  // must not leak into it.
  EXPECT_FLOAT_EQ(mid.z, -2.0f);
  const eng::Vec3 q = Utilities::EaseInOutBackElastic(0.25f, a, b, 1);
  EXPECT_NEAR(q.x, 4 * -0.09968184f, 1e-5f);
  EXPECT_NEAR(q.y, 10 + 10 * 0.09968184f, 1e-4f);
}
