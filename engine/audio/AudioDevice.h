#pragma once
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Limiter.h"

namespace eng {

class AudioClip;

// The sound output and the one mix bus every source plays through. Sources and one-shots
// are mixed here (volume, pitch, loop), the music and effects groups get their own gains,
// then the bus has headroom and a look-ahead limiter, so the mix never clips. The mix goes
// to the sound card (streamed through OpenAL), or to a WAV file rendered offline in step
// with the game's own clock, or nowhere: without a sound card every source still plays,
// pauses and finishes by the clock, so the game behaves the same with and without sound.
// A sound card that goes away is noticed, and reopened with a back-off.
class AudioDevice {
 public:
  static constexpr int kMaxOneShots = 32;  // beyond this the oldest one-shot is cut
  static constexpr float kBusGain = 0.75f;  // headroom: several full-scale sounds at once
  static constexpr float kCeiling = 0.841f;  // the limiter's ceiling, -1.5 dB (true peak)

  // What started when, for checking a mix by its own log.
  struct Event {
    int64_t sample = 0;  // the output sample at which it starts (before the limiter's delay)
    int64_t frame = 0;   // the scene's frame count then
    std::string clip;
    float volume = 0, pitch = 0;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    bool resumed = false;  // a paused source going on, rather than a start
  };

  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output (or the named one). Returns true when a real device is open;
  // false means silent, which is not an error for the caller.
  bool Init(bool silent, const char* deviceName = nullptr);
  // Renders the mix into a 16-bit mono WAV file instead: each Update mixes exactly the time
  // it is given, so the same run gives the same file. False (with *error) when the file
  // cannot be written; the device is then silent.
  bool InitOffline(const std::string& wavPath, std::string* error);
  void Shutdown();  // also finishes an offline file
  bool IsSilent() const { return output_ != Output::Card && output_ != Output::File; }
  bool IsOffline() const { return output_ == Output::File; }
  bool IsLost() const { return output_ == Output::Lost; }

  void SetMasterVolume(float volume);  // 0 mutes everything
  float MasterVolume() const { return masterVolume_; }
  // A group's gain (1 = as authored), reached smoothly over `seconds`.
  void SetBusGain(AudioBus bus, float gain, float seconds = 0.2f);
  float BusGain(AudioBus bus) const { return busTarget_[static_cast<int>(bus)]; }
  // Pauses every playing looping effect (and resumes exactly those), for the game's pause.
  void HoldLoopingEffects(bool hold);

  // Once per frame with the real (unscaled) frame time: feeds the sound card, or renders
  // that much time to the file, or advances silent playback; frees finished one-shots.
  void Update(float realDt);

  // Fire and forget.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float pitch = 1,
                   AudioBus bus = AudioBus::Effects);
  int ActiveOneShots() const { return static_cast<int>(oneShots_.size()); }

  // The next `count` samples of the bus, everything moving on by as much.
  void Mix(float* out, int count);
  int64_t SamplesMixed() const { return samplesMixed_; }
  int Latency() const { return limiter_.Latency(); }  // samples the limiter delays the mix by
  float LowestLimiterGain() const { return limiter_.LowestGain(); }
  double LimiterShareReduced() const { return limiter_.ShareReduced(); }

  // The log of starts, and copies of the two groups (after their gains, before the bus) and
  // of the output, for measuring a mix. Off unless asked for.
  void Record(bool events, bool groups);
  const std::vector<Event>& Events() const { return events_; }
  const std::vector<float>& Recorded(AudioBus bus) const { return groups_[static_cast<int>(bus)]; }
  const std::vector<float>& RecordedOutput() const { return recordedOut_; }

  // The wait before the first try to reopen a lost device, doubling after each failure up
  // to `longest`.
  void SetReopenDelays(float first, float longest);

 private:
  friend class AudioSource;
  enum class Output { None, Card, File, Lost };

  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;
    float volume = 1, pitch = 1;
    AudioBus bus = AudioBus::Effects;
    const AudioSource* owner = nullptr;
  };

  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void StartOneShot(const AudioSource* owner, std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                    AudioBus bus);
  void StopOneShotsOf(const AudioSource* owner);
  void NoteStart(const AudioClip& clip, float volume, float pitch, AudioBus bus, bool loop, bool resumed = false);
  void AdvanceSilently(double samples);
  bool OpenCard();
  void CloseCard();
  void FeedCard();
  void QueueBlock(unsigned buffer);  // mixes the next block into it and queues it
  bool CardConnected() const;
  void FinishFile();

  Output output_ = Output::None;
  std::string deviceName_;  // empty: the default
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  unsigned stream_ = 0;      // the AL source the mix is queued on
  std::vector<unsigned> buffers_;
  bool canTellDisconnect_ = false;
  float reopenFirst_ = 0.5f, reopenLongest_ = 8.0f, reopenDelay_ = 0, reopenIn_ = 0;

  std::ofstream file_;
  std::string filePath_;
  uint64_t fileSamples_ = 0;
  double pendingSamples_ = 0;  // time given but not yet mixed, in samples

  float masterVolume_ = 1, masterNow_ = 1;
  float busTarget_[kAudioBuses] = {1, 1, 1}, busNow_[kAudioBuses] = {1, 1, 1}, busStep_[kAudioBuses] = {0, 0, 0};
  Limiter limiter_{kCeiling};
  int64_t samplesMixed_ = 0;
  std::vector<AudioSource*> sources_;
  std::vector<OneShot> oneShots_;  // oldest first
  std::vector<float> scratch_[kAudioBuses];
  std::vector<float> mixOut_;
  std::vector<int16_t> pcmOut_;
  bool recordEvents_ = false, recordGroups_ = false;
  std::vector<Event> events_;
  std::vector<float> groups_[kAudioBuses], recordedOut_;
};

}  // namespace eng
