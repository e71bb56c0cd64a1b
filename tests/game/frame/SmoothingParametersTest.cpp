/*
 * Runs a smoothing follower at fixed time steps and checks its path: no overshoot, a capped speed
 * and a close approach to the target. SmoothDamp returns the new position while the object keeps
 * the velocity, so a follow has to use one object throughout and feed each result back in as the
 * current value. Copying an object carries that velocity along, and ResetState clears it for both
 * the float and the vector form.
 */
#include <gtest/gtest.h>

#include "game/frame/SmoothingParameters.h"

using game::SmoothingParameters;

TEST(SmoothDamp, ApproachesWithoutPassingTheTarget) {
  for (float target : {10.0f, -10.0f}) {
    SmoothingParameters p;
    float x = 0, last = 0;
    for (int i = 0; i < 300; ++i) {
      x = p.SmoothDamp(x, target, 1 / 60.0f);
      ASSERT_LE(std::fabs(x), std::fabs(target) + 1e-5f) << i;
      ASSERT_GE(std::fabs(x), std::fabs(last) - 1e-6f) << i;  // never turns back
      last = x;
    }
    EXPECT_NEAR(x, target, 0.01f);
    // About smoothTime in, a critically damped follow has covered most but not all of the way.
    SmoothingParameters q;
    float y = 0;
    for (int i = 0; i < 30; ++i) y = q.SmoothDamp(y, target, 1 / 60.0f);
    EXPECT_GT(std::fabs(y), 0.5f * std::fabs(target));
    EXPECT_LT(std::fabs(y), 0.95f * std::fabs(target));
  }
}

TEST(SmoothDamp, FarTargetsAreChasedAtMaxSpeed) {
  SmoothingParameters p;
  p.maxSpeed = 10;
  float x = 0;
  for (int i = 0; i < 600; ++i) x = p.SmoothDamp(x, 1e6f, 1 / 60.0f);
  EXPECT_NEAR(p.currentVelocityFloat, 10.0f, 0.25f);
  // 600 steps of 1/60 s make 10 s, and 10 s at speed 10 covers 100 units; the slack of 5 allows
  // for the run-up from rest.
  EXPECT_NEAR(x, 100.0f, 5.0f);

  eng::Vec3 v(0, 0, 0);
  for (int i = 0; i < 600; ++i) v = p.SmoothDamp(v, eng::Vec3(1e6f, 1e6f, 0), 1 / 60.0f);
  EXPECT_NEAR(p.currentVelocityVector.Length(), 10.0f, 0.25f);
  EXPECT_NEAR(v.x, v.y, 1e-3f);  // straight toward the target
}

TEST(SmoothDamp, VectorFormConvergesAndStopsOnTheTarget) {
  SmoothingParameters p;
  eng::Vec3 v(0, 0, 5);
  const eng::Vec3 target(3, -4, 5);
  for (int i = 0; i < 400; ++i) {
    v = p.SmoothDamp(v, target, 1 / 30.0f);
    // Start and target differ by (3, -4, 0), a length of 5, so being farther than that from the
    // start would mean an overshoot.
    ASSERT_LE((v - eng::Vec3(0, 0, 5)).Length(), 5.0f + 1e-4f) << i;
  }
  EXPECT_NEAR((v - target).Length(), 0.0f, 1e-3f);
}

TEST(SmoothDamp, StateCopiesResetsAndIgnoresEmptySteps) {
  SmoothingParameters p;
  p.smoothTime = 0.2f;
  float x = p.SmoothDamp(0, 1, 1 / 60.0f);
  EXPECT_GT(p.currentVelocityFloat, 0);
  // A zero time step must hand back the current value, even with a velocity already built up.
  EXPECT_FLOAT_EQ(p.SmoothDamp(x, 1, 0), x);

  SmoothingParameters copy(&p);
  EXPECT_FLOAT_EQ(copy.smoothTime, 0.2f);
  EXPECT_FLOAT_EQ(copy.currentVelocityFloat, p.currentVelocityFloat);
  SmoothingParameters fresh(nullptr);
  EXPECT_FLOAT_EQ(fresh.smoothTime, 0.5f);
  EXPECT_FLOAT_EQ(fresh.maxSpeed, 100.0f);

  p.currentVelocityVector = {1, 2, 3};
  p.ResetState();
  EXPECT_FLOAT_EQ(p.currentVelocityFloat, 0);
  EXPECT_EQ(p.currentVelocityVector, eng::Vec3());

  game::SmoothingParametersOf<eng::Vec3> g;
  g.Value = g.SmoothDamp(g.Value, eng::Vec3(1, 0, 0), 1 / 60.0f);
  EXPECT_GT(g.Value.x, 0);
}
