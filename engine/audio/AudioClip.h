#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// A mono sound at 44100 Hz, samples in -1..1. The mixer's 16-bit copy is made the first time
// the clip is mixed.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip(std::string name, std::vector<float> samples);
  AudioClip(std::string name, const std::vector<int16_t>& pcm16);
  // A clip whose samples are made only when asked for (a silent run never asks): its length
  // is known at once. `make` must give exactly `sampleCount` samples, the same ones each
  // time: once the sound card has its copy the clip lets go of its own and calls `make`
  // again if anyone asks for the samples later. `samples`, when given, are the ones `make`
  // would give, already made.
  AudioClip(std::string name, size_t sampleCount, std::function<std::vector<float>()> make,
            std::vector<float> samples = {});
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  // Made (and kept) on first call for a lazy clip. The reference lasts until the clip is
  // mixed for the first time, which may let go of them.
  const std::vector<float>& Samples() const;
  size_t SampleCount() const { return count_; }
  float Length() const { return static_cast<float>(count_) / kSampleRate; }
  // A lazy clip whose samples were never made yet.
  bool Pending() const;
  // Whether the samples are in memory now (a lazy clip holds none until asked, nor after
  // its upload).
  bool HoldsSamples() const;

  // Measurements for checking authored sounds without listening to them.
  float Peak() const;      // largest absolute sample
  float Rms() const;       // root mean square over the whole clip
  float DcOffset() const;  // mean sample value
  // The samples as 16-bit; a lazy clip not holding its samples makes them for this only.
  std::vector<int16_t> ToPcm16() const;
  // The 16-bit copy the mixer plays, made on first call and kept; a clip that can make its
  // samples again then lets go of its float ones.
  const std::vector<int16_t>& MixSamples() const;

  // A clip being made on another thread (see SoundBank) is not waited for by the mixer: its
  // voices hold still until it is ready. Queued clips answer nullptr here; the rest give
  // MixSamples.
  const std::vector<int16_t>* MixSamplesIfReady() const;
  void MarkQueued() { queued_.store(true, std::memory_order_release); }
  bool Queued() const { return queued_.load(std::memory_order_acquire); }
  bool Wanted() const { return wanted_.load(std::memory_order_acquire); }  // asked for while queued
  // The other thread's result: the samples `make` gives (empty when it gave up), and what
  // of them to hold: the floats, only the mixer's 16-bit copy, or nothing (`make` gives
  // them again when wanted). The mixer's copy is also kept when it asked while queued.
  enum class Hold { Nothing, Mix, Floats };
  void FinishQueued(std::vector<float> samples, Hold hold);

  // The float samples as the mixer's 16 bits.
  static std::vector<int16_t> ToMixPcm(const std::vector<float>& samples);

 private:
  std::vector<int16_t> MakePcm16() const;  // with mutex_ held

  std::string name_;
  size_t count_ = 0;
  std::function<std::vector<float>()> make_;  // lazy clips only
  mutable std::mutex mutex_;                   // guards samples_, made_
  mutable std::vector<float> samples_;
  mutable bool made_ = false;
  mutable std::vector<int16_t> pcm_;           // the mixer's copy
  mutable bool pcmMade_ = false;
  std::atomic<bool> queued_{false};
  mutable std::atomic<bool> wanted_{false};  // the mixer asked while it was queued
};

}  // namespace eng
