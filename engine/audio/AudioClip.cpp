#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioDevice.h"

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)), count_(samples_.size()) {}

AudioClip::AudioClip(std::string name, const std::vector<int16_t>& pcm16) : name_(std::move(name)) {
  samples_.reserve(pcm16.size());
  for (int16_t s : pcm16) samples_.push_back(static_cast<float>(s) / 32768.0f);
  count_ = samples_.size();
}

AudioClip::AudioClip(std::string name, size_t sampleCount, std::function<std::vector<float>()> render)
    : name_(std::move(name)), count_(sampleCount), lazy_(true), render_(std::move(render)) {}

const std::vector<float>& AudioClip::Samples() const {
  if (lazy_) {
    std::call_once(rendered_, [this] {
      samples_ = render_();
      // The length was promised before the samples existed; the promise holds.
      samples_.resize(count_, 0.0f);
      render_ = nullptr;
    });
  }
  return samples_;
}

AudioClip::~AudioClip() {
  if (uploadedTo_) uploadedTo_->ForgetClip(this);
}

float AudioClip::Peak() const {
  float peak = 0;
  for (float s : Samples()) peak = std::max(peak, std::fabs(s));
  return peak;
}

float AudioClip::Rms() const {
  if (count_ == 0) return 0;
  double sum = 0;
  for (float s : Samples()) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(count_)));
}

float AudioClip::DcOffset() const {
  if (count_ == 0) return 0;
  double sum = 0;
  for (float s : Samples()) sum += s;
  return static_cast<float>(sum / static_cast<double>(count_));
}

std::vector<int16_t> AudioClip::ToPcm16() const {
  std::vector<int16_t> out;
  out.reserve(count_);
  for (float s : Samples()) {
    float c = std::clamp(s, -1.0f, 1.0f);
    out.push_back(static_cast<int16_t>(std::lround(c * 32767.0f)));
  }
  return out;
}

}  // namespace eng
