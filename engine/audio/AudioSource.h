#pragma once
#include <memory>

namespace eng {

class AudioClip;
class AudioDevice;

// The groups of sound the mix bus levels apart: effects, the music, and short tunes played
// over the music (which ducks under them).
enum class AudioBus { Effects = 0, Music = 1, Stinger = 2 };
constexpr int kAudioBuses = 3;

// One playing voice: a clip with volume, pitch and loop, mixed by its device. Works the same
// on a silent device, where its playback position advances with AudioDevice::Update.
class AudioSource {
 public:
  enum class State { Stopped, Playing, Paused };

  explicit AudioSource(AudioDevice& device);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  void SetClip(std::shared_ptr<const AudioClip> clip);  // stops what was playing
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  void SetVolume(float volume);  // 0..1 as a rule; one-shots may go a little above
  float Volume() const { return volume_; }
  void SetPitch(float pitch);  // playback speed, 1 = as recorded; clamped to >= 0
  float Pitch() const { return pitch_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  void SetBus(AudioBus bus) { bus_ = bus; }
  AudioBus Bus() const { return bus_; }

  void Play();     // from the start, even when paused or already playing
  void Pause();    // only a playing source pauses
  void UnPause();  // only a paused source resumes
  void Stop();     // also cuts this source's one-shots
  bool IsPlaying() const { return state_ == State::Playing; }
  State GetState() const { return state_; }

  float PlaybackTime() const;          // seconds into the clip
  void SetPlaybackTime(float seconds);  // while playing or paused

  // Plays `clip` on top, at this source's pitch and volume x volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

 private:
  friend class AudioDevice;
  void Advance(double samples);  // playback position moves on by this many clip samples

  AudioDevice* device_;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  AudioBus bus_ = AudioBus::Effects;
  State state_ = State::Stopped;
  bool heldByPause_ = false;  // paused by the device's pause of looping effects
  double position_ = 0;       // in clip samples
  float mixedVolume_ = -1;    // the volume the mixer last used, for ramping; < 0: none yet
};

}  // namespace eng
