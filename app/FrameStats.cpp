/*
 * Gathers per-frame timings and turns them into one line of text. Add stores each frame's wall
 * time and sums the update and draw parts; Report divides those sums by the total wall time and
 * takes the median and p99 from the stored times through Quantile.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace app {

void FrameStats::Reserve(size_t frames) {
  frames_.reserve(frames);
  allocations_.reserve(frames);
}

void FrameStats::Add(double frame, double update, double draw, std::optional<uint64_t> allocations) {
  frames_.push_back(frame);
  total_ += frame;
  update_ += update;
  draw_ += draw;
  if (allocations) allocations_.push_back(static_cast<double>(*allocations));
}

double FrameStats::Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  // Nearest rank: the smallest value with at least q of all values at or below it.
  const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size()));
  // With 4 values, q 0.5 gives rank 2 and k 1, the second smallest; q 0 gives rank 0, raised to 1
  // so the unsigned subtraction cannot wrap.
  const size_t k = std::min(values.size() - 1, static_cast<size_t>(std::max(1.0, rank)) - 1);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

std::string FrameStats::Report() const {
  char line[320];
  const double share = total_ > 0 ? 100.0 / total_ : 0;
  int n = std::snprintf(line, sizeof line,
                        "stats: %zu frames, frame time median %.3f ms, p99 %.3f ms, update %.1f %%, draw %.1f %%",
                        frames_.size(), Quantile(frames_, 0.5) * 1000, Quantile(frames_, 0.99) * 1000,
                        update_ * share, draw_ * share);
  // Unequal sizes mean only some frames were counted, so no average is given.
  if (allocations_.empty() || allocations_.size() != frames_.size()) {
    std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ", heap allocations not counted");
  } else {
    const double mean =
        std::accumulate(allocations_.begin(), allocations_.end(), 0.0) / static_cast<double>(allocations_.size());
    std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ", heap allocations per frame %.1f (median %.0f)",
                  mean, Quantile(allocations_, 0.5));
  }
  return line;
}

}  // namespace app
