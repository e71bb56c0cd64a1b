#pragma once
#include <cstddef>
#include <cstdint>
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
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const { return samples_; }
  size_t SampleCount() const { return samples_.size(); }
  float Length() const { return static_cast<float>(samples_.size()) / kSampleRate; }

  // Measurements for checking authored sounds without listening to them.
  float Peak() const;      // largest absolute sample
  float Rms() const;       // root mean square over the whole clip
  float DcOffset() const;  // mean sample value
  std::vector<int16_t> ToPcm16() const;

 private:
  friend class AudioDevice;
  std::string name_;
  std::vector<float> samples_;
  mutable unsigned buffer_ = 0;                // AL buffer name, 0 until uploaded
  mutable AudioDevice* uploadedTo_ = nullptr;  // the device that owns buffer_
};

}  // namespace eng
