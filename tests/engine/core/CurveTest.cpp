/*
 * Checks a keyframed curve: cubic Hermite interpolation between keys, held values outside them,
 * key ordering, and reading from JSON. Expected values are worked out by hand from the Hermite
 * weights, where s is the fraction of the way through a segment and each tangent is scaled by that
 * segment's length.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Curve.h"

using eng::Curve;

namespace {

// Keys (0, 0, out 2) and (2, 4, in 1): the tangents only come out right when they are
// scaled by the segment's length (2).
Curve Sloped() { return Curve({{0, 0, 0, 2}, {2, 4, 1, 0}}); }

}  // namespace

TEST(Curve, HermiteBetweenKeysMatchesHandValues) {
  const Curve c = Sloped();
  // s = 0.5: h10 = 0.125, h01 = 0.5, h11 = -0.125 -> 0.125*2*2 + 0.5*4 - 0.125*2*1
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 2.25f);
  // s = 0.25: h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.09375f);
  // At a key the curve gives exactly that key's value, whatever the tangents are.
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 4.0f);
}

TEST(Curve, PicksTheSegmentAndHoldsTheEnds) {
  const Curve c = Curve::WithZeroTangents({{0, 0}, {1, 10}, {3, 10}, {4, -2}});
  EXPECT_FLOAT_EQ(c.Duration(), 4.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 1.5625f);  // flat tangents: smoothstep, h01(0.25) = 0.15625
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 10.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 10.0f);
  // Half way through the last segment flat tangents give the plain average: (10 + -2) / 2 = 4.
  EXPECT_FLOAT_EQ(c.Evaluate(3.5f), 4.0f);
  // Times before the first key or after the last return that key's value; the slope is not carried
  // on.
  EXPECT_FLOAT_EQ(c.Evaluate(-5.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(99.0f), -2.0f);
}

TEST(Curve, EmptyConstantAndKeysAddedOutOfOrder) {
  Curve empty;
  EXPECT_FLOAT_EQ(empty.Evaluate(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(empty.Duration(), 0.0f);

  const Curve k = Curve::Constant(3.5f);
  EXPECT_FLOAT_EQ(k.Evaluate(-1), 3.5f);
  EXPECT_FLOAT_EQ(k.Evaluate(100), 3.5f);
  EXPECT_FLOAT_EQ(k.Duration(), 0.0f);

  // AddKey keeps the keys sorted by time, so the key at 1, added last, lands in the middle and the
  // duration is the latest time, 2.
  Curve c;
  c.AddKey(2, 20);
  c.AddKey(0, 0);
  c.AddKey(1, 10);
  ASSERT_EQ(c.Keys().size(), 3u);
  EXPECT_FLOAT_EQ(c.Keys()[1].time, 1.0f);
  EXPECT_FLOAT_EQ(c.Duration(), 2.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 15.0f);
}

// A bare number is a constant, a pair is time and value with zero tangents, and four numbers add
// the in and out tangents. The same curve is reused, so each successful read must replace the old
// keys.
TEST(Curve, JsonForms) {
  Curve c;
  std::string error;
  ASSERT_TRUE(Curve::FromJson(nlohmann::json(0.75), c, error)) << error;
  EXPECT_FLOAT_EQ(c.Evaluate(10), 0.75f);

  ASSERT_TRUE(Curve::FromJson(nlohmann::json::parse("[[0, 1], [2, 3]]"), c, error)) << error;
  EXPECT_FLOAT_EQ(c.Evaluate(1), 2.0f);
  EXPECT_FLOAT_EQ(c.Keys()[0].outTangent, 0.0f);

  ASSERT_TRUE(Curve::FromJson(nlohmann::json::parse("[[0, 0, 0, 2], [2, 4, 1, 0]]"), c, error)) << error;
  EXPECT_FLOAT_EQ(c.Evaluate(1), 2.25f);
}

TEST(Curve, JsonFaultsNameThePlaceAndKeepTheCurve) {
  struct Case {
    const char* json;
    const char* where;
  };
  // A key has two or four numbers, so one or three fault the whole key (/1:). A wrong type or a
  // time that goes backwards, 0.5 after 1, faults the single entry.
  const Case cases[] = {
      {"\"fast\"", "expected a curve"},
      {"{\"keys\": []}", "expected a curve"},
      {"[[0, 1], [1]]", "/1:"},
      {"[[0, 1], [1, 2, 3]]", "/1:"},
      {"[[0, 1], [1, \"2\"]]", "/1/1:"},
      {"[[1, 0], [0.5, 1]]", "/1/0:"},
  };
  for (const auto& tc : cases) {
    Curve c = Curve::Constant(7);
    std::string error;
    EXPECT_FALSE(Curve::FromJson(nlohmann::json::parse(tc.json), c, error)) << tc.json;
    EXPECT_EQ(error.rfind(tc.where, 0), 0u) << tc.json << " -> " << error;
    // A failed read must leave the caller's curve as it was, still the constant 7.
    EXPECT_FLOAT_EQ(c.Evaluate(0), 7.0f) << tc.json;
  }
}
