/*
 * Checks that equal seeds give equal number streams, that an integer range leaves out its upper
 * bound, and that a range of no width returns its bound.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

TEST(Random, SameSeedSameNumbers) {
  eng::Rng a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
}

TEST(Random, RangesStayInBounds) {
  eng::Rng r(7);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 10000; ++i) {
    int n = r.Range(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 6);
    sawMin |= n == 3;
    sawMaxMinusOne |= n == 5;
    float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  EXPECT_EQ(r.Range(5, 5), 5);
}
