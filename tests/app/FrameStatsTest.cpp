/*
 * Checks the frame statistics in two parts: the quantile function against small hand-worked lists,
 * then the wording and figures of the report built from a hundred known frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameStats.h"

namespace {

// Nearest rank returns a value from the list and does not average: for four values, 0.5 gives rank
// 2. An empty list gives 0, and q = 0 gives the smallest value.
TEST(FrameStats, QuantilesByNearestRank) {
  struct Case {
    std::vector<double> values;
    double q, expected;
  };
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
  const std::vector<Case> cases = {
      {{}, 0.5, 0},
      {{7}, 0.5, 7},
      {{7}, 0.99, 7},
      {{3, 1, 2}, 0.5, 2},
      {{4, 1, 3, 2}, 0.5, 2},  // the lower middle of an even count
      {hundred, 0.5, 50},
      {hundred, 0.99, 99},
      {hundred, 1.0, 100},
      {hundred, 0.0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FrameStats::Quantile(c.values, c.q), c.expected) << c.q;
}

TEST(FrameStats, ReportGivesTimesSharesAndAllocations) {
  app::FrameStats counted, uncounted;
  for (int i = 1; i <= 100; ++i) {
    // 1..100 ms frames, three quarters of each spent updating, one eighth drawing
    const double f = i / 1000.0;
    // Fifty frames with 2 allocations and fifty with 4 average 3.0, while the median is the 50th
    // value, 2.
    counted.Add(f, f * 0.75, f * 0.125, i <= 50 ? 2 : 4);
    uncounted.Add(f, f * 0.75, f * 0.125, std::nullopt);
  }
  const std::string r = counted.Report();
  EXPECT_NE(r.find("100 frames"), std::string::npos) << r;
  EXPECT_NE(r.find("median 50.000 ms, p99 99.000 ms"), std::string::npos) << r;
  EXPECT_NE(r.find("update 75.0 %, draw 12.5 %"), std::string::npos) << r;
  EXPECT_NE(r.find("heap allocations per frame 3.0 (median 2)"), std::string::npos) << r;
  EXPECT_NE(uncounted.Report().find("heap allocations not counted"), std::string::npos) << uncounted.Report();
}

}  // namespace
