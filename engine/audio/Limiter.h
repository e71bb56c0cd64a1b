#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/Loudness.h"

namespace eng {

// A look-ahead peak limiter for the end of the mix bus: it looks `lookAhead` samples into
// the future (delaying the sound by Latency()), so the gain is already down when a peak
// arrives, and peaks between samples count too. Below the ceiling it leaves the sound alone.
class Limiter {
 public:
  explicit Limiter(float ceiling, int lookAhead = 220, float releaseSeconds = 0.12f);

  void Process(float* samples, int count);  // in place
  int Latency() const { return delay_; }
  float Ceiling() const { return ceiling_; }
  float LowestGain() const { return lowestGain_; }  // since the start: 1 = never engaged
  // Share of the samples so far it turned down by more than 1 dB.
  double ShareReduced() const { return n_ > 0 ? static_cast<double>(reduced_) / static_cast<double>(n_) : 0; }

 private:
  float ceiling_;
  int box_, delay_, window_;
  float release_;
  std::vector<float> history_;   // last inputs, for the between-samples peak
  std::vector<float> delayLine_;
  std::vector<float> boxLine_;
  // Sliding minimum of the wanted gain over the window: (index, gain), gains rising.
  std::vector<int64_t> minIdx_;
  std::vector<float> minVal_;
  size_t minHead_ = 0, minCount_ = 0;
  int64_t n_ = 0;
  double boxSum_ = 0;
  float envelope_ = 1;
  float lowestGain_ = 1;
  int64_t reduced_ = 0;
};

}  // namespace eng
