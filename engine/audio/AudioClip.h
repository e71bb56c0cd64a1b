#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class AudioDevice;

// A mono sound held in memory at 44100 Hz, samples in -1..1. Its sound-card copy (an AL
// buffer) is made by the device the first time the clip is played there.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip(std::string name, std::vector<float> samples);
  AudioClip(std::string name, const std::vector<int16_t>& pcm16);
  // A clip whose samples are made only when first asked for (a silent run never asks):
  // its length is known at once. `render` must give exactly `sampleCount` samples.
  AudioClip(std::string name, size_t sampleCount, std::function<std::vector<float>()> render);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const;
  size_t SampleCount() const { return count_; }
  float Length() const { return static_cast<float>(count_) / kSampleRate; }
  // A lazy clip whose samples are not made yet.
  bool Pending() const { return lazy_ && render_ != nullptr; }

  // Measurements for checking authored sounds without listening to them.
  float Peak() const;      // largest absolute sample
  float Rms() const;       // root mean square over the whole clip
  float DcOffset() const;  // mean sample value
  std::vector<int16_t> ToPcm16() const;

 private:
  friend class AudioDevice;
  std::string name_;
  mutable std::vector<float> samples_;
  size_t count_ = 0;
  bool lazy_ = false;
  mutable std::function<std::vector<float>()> render_;  // lazy clips: run once, then dropped
  mutable std::once_flag rendered_;
  mutable unsigned buffer_ = 0;                // AL buffer name, 0 until uploaded
  mutable AudioDevice* uploadedTo_ = nullptr;  // the device that owns buffer_
};

}  // namespace eng
