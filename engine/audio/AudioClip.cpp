#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioDevice.h"

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, const std::vector<int16_t>& pcm16) : name_(std::move(name)) {
  samples_.reserve(pcm16.size());
  for (int16_t s : pcm16) samples_.push_back(static_cast<float>(s) / 32768.0f);
}

AudioClip::~AudioClip() {
  if (uploadedTo_) uploadedTo_->ForgetClip(this);
}

float AudioClip::Peak() const {
  float peak = 0;
  for (float s : samples_) peak = std::max(peak, std::fabs(s));
  return peak;
}

float AudioClip::Rms() const {
  if (samples_.empty()) return 0;
  double sum = 0;
  for (float s : samples_) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

float AudioClip::DcOffset() const {
  if (samples_.empty()) return 0;
  double sum = 0;
  for (float s : samples_) sum += s;
  return static_cast<float>(sum / static_cast<double>(samples_.size()));
}

std::vector<int16_t> AudioClip::ToPcm16() const {
  std::vector<int16_t> out;
  out.reserve(samples_.size());
  for (float s : samples_) {
    float c = std::clamp(s, -1.0f, 1.0f);
    out.push_back(static_cast<int16_t>(std::lround(c * 32767.0f)));
  }
  return out;
}

}  // namespace eng
