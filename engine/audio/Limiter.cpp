#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace eng {

// The peak found between input samples n-8 and n-7 (the detector's own delay) must meet a
// gain already at its level when that sample leaves the delay line: the box average over
// `box_` samples of the sliding minimum over `window_` samples, with the sound delayed by
// `delay_`, guarantees it (delay >= box + 7 and delay <= window + 6).
Limiter::Limiter(float ceiling, int lookAhead, float releaseSeconds)
    : ceiling_(ceiling),
      box_(std::max(lookAhead, 1)),
      delay_(box_ + 8),
      window_(box_ + 2),
      release_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 0.001f) * AudioClip::kSampleRate))),
      history_(Loudness::kTruePeakTaps, 0.0f),
      delayLine_(static_cast<size_t>(delay_), 0.0f),
      boxLine_(static_cast<size_t>(box_), 1.0f),
      minIdx_(static_cast<size_t>(window_) + 1),
      minVal_(static_cast<size_t>(window_) + 1) {
  boxSum_ = box_;
}

void Limiter::Process(float* samples, int count) {
  const size_t taps = history_.size();
  const size_t cap = minIdx_.size();
  for (int i = 0; i < count; ++i) {
    const float x = samples[i];
    // Detector: between-samples peak of the recent input.
    std::move(history_.begin() + 1, history_.end(), history_.begin());
    history_[taps - 1] = x;
    const float peak = Loudness::InterSamplePeak(history_.data());
    const float wanted = peak > ceiling_ ? ceiling_ / peak : 1.0f;

    // Sliding minimum over the window.
    while (minCount_ > 0 && minVal_[(minHead_ + minCount_ - 1) % cap] >= wanted) --minCount_;
    minIdx_[(minHead_ + minCount_) % cap] = n_;
    minVal_[(minHead_ + minCount_) % cap] = wanted;
    ++minCount_;
    while (minIdx_[minHead_] <= n_ - window_) {
      minHead_ = (minHead_ + 1) % cap;
      --minCount_;
    }
    const float floor = minVal_[minHead_];

    // Down at once, back up slowly; then smoothed so the gain never steps.
    envelope_ = floor < envelope_ ? floor : envelope_ + (floor - envelope_) * release_;
    const size_t b = static_cast<size_t>(n_ % box_);
    boxSum_ += envelope_ - boxLine_[b];
    boxLine_[b] = envelope_;
    const float gain = std::min(1.0f, static_cast<float>(boxSum_ / box_));
    lowestGain_ = std::min(lowestGain_, gain);
    if (gain < 0.891f) ++reduced_;

    const size_t d = static_cast<size_t>(n_ % delay_);
    const float delayed = delayLine_[d];
    delayLine_[d] = x;
    samples[i] = delayed * gain;
    ++n_;
    // Keep the running sum honest over hours of play.
    if (b == 0) {
      double s = 0;
      for (float v : boxLine_) s += v;
      boxSum_ = s;
    }
  }
}

}  // namespace eng
