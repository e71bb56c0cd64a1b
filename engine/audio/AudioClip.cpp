#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <utility>


namespace eng {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), count_(samples.size()), samples_(std::move(samples)), made_(true) {}

AudioClip::AudioClip(std::string name, const std::vector<int16_t>& pcm16) : name_(std::move(name)), made_(true) {
  samples_.reserve(pcm16.size());
  // Dividing by 32768 maps -32768 to -1 and 16384 to 0.5.
  for (int16_t s : pcm16) samples_.push_back(static_cast<float>(s) / 32768.0f);
  count_ = samples_.size();
}

AudioClip::AudioClip(std::string name, size_t sampleCount, std::function<std::vector<float>()> make,
                     std::vector<float> samples)
    : name_(std::move(name)), count_(sampleCount), make_(std::move(make)), samples_(std::move(samples)) {
  made_ = !samples_.empty() || count_ == 0;
  if (made_) samples_.resize(count_, 0.0f);
}

const std::vector<float>& AudioClip::Samples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (make_ && samples_.size() != count_) {
    samples_ = make_();
    // The length was promised before the samples existed; the promise holds.
    samples_.resize(count_, 0.0f);
    made_ = true;
  }
  return samples_;
}

bool AudioClip::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !made_;
}

bool AudioClip::HoldsSamples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return samples_.size() == count_;
}

AudioClip::~AudioClip() = default;

const std::vector<int16_t>& AudioClip::MixSamples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!pcmMade_) {
    pcm_ = MakePcm16();
    pcmMade_ = true;
    // The mixer's copy holds the sound now; a clip that can make its samples again needs no other.
    if (make_ && count_ > 0) std::vector<float>().swap(samples_);
  }
  return pcm_;
}

const std::vector<int16_t>* AudioClip::MixSamplesIfReady() const {
  if (Queued()) {
    wanted_.store(true, std::memory_order_release);
    // Finished between the two looks: take it now rather than a block later.
    if (Queued()) return nullptr;
  }
  return &MixSamples();
}

void AudioClip::FinishQueued(std::vector<float> samples, Hold hold) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!samples.empty() && count_ > 0) {
      samples.resize(count_, 0.0f);  // the promised length, as Samples() keeps it
      made_ = true;
      if (!pcmMade_ && (hold == Hold::Mix || wanted_.load(std::memory_order_acquire))) {
        pcm_ = ToMixPcm(samples);
        pcmMade_ = true;
      } else if (hold == Hold::Floats && samples_.size() != count_) {
        samples_ = std::move(samples);
      }
    }
  }
  queued_.store(false, std::memory_order_release);
}

std::vector<int16_t> AudioClip::ToMixPcm(const std::vector<float>& samples) {
  std::vector<int16_t> out;
  out.reserve(samples.size());
  for (float s : samples) {
    float c = std::clamp(s, -1.0f, 1.0f);
    out.push_back(static_cast<int16_t>(std::lround(c * 32767.0f)));
  }
  return out;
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
  std::lock_guard<std::mutex> lock(mutex_);
  if (pcmMade_) return pcm_;
  return MakePcm16();
}

std::vector<int16_t> AudioClip::MakePcm16() const {
  std::vector<float> made;
  if (samples_.size() != count_) {
    made = make_();
    made.resize(count_, 0.0f);
    made_ = true;
  }
  return ToMixPcm(samples_.size() == count_ ? samples_ : made);
}

}  // namespace eng
