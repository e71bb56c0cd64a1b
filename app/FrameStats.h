#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What --stats prints at exit: how long frames took and what they spent it on.
class FrameStats {
 public:
  // Room for `frames` without growing (growing would count as the frames' allocations).
  void Reserve(size_t frames);
  // One frame's wall time, its update and draw parts (seconds), and the heap allocations
  // made during it when they are counted.
  void Add(double frame, double update, double draw, std::optional<uint64_t> allocations);
  size_t Count() const { return frames_.size(); }

  // "frames N, frame time median X ms, p99 Y ms, update U %, draw D %, heap allocations per
  // frame A (median M)"; the allocations part says when they were not counted.
  std::string Report() const;

  // The q-quantile (0..1) of `values` by the nearest rank; 0 for none.
  static double Quantile(std::vector<double> values, double q);

 private:
  std::vector<double> frames_;
  double update_ = 0, draw_ = 0, total_ = 0;
  std::vector<double> allocations_;
};

}  // namespace app
