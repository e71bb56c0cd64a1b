#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
class AudioSource;

// The sound output. Without a sound card (or when asked to be silent) it runs silent:
// every source still plays, pauses and finishes by the clock, so the game behaves the
// same with and without sound.
class AudioDevice {
 public:
  static constexpr int kMaxOneShots = 32;  // beyond this the oldest one-shot is cut

  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output (or the named one). Returns true when a real device is open;
  // false means silent, which is not an error for the caller.
  bool Init(bool silent, const char* deviceName = nullptr);
  void Shutdown();
  bool IsSilent() const { return device_ == nullptr; }

  void SetMasterVolume(float volume);  // 0 mutes everything
  float MasterVolume() const { return masterVolume_; }

  // Once per frame with the real (unscaled) frame time: advances silent playback and
  // frees finished one-shots.
  void Update(float realDt);

  // Fire and forget.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float pitch = 1);
  int ActiveOneShots() const { return static_cast<int>(oneShots_.size()); }

 private:
  friend class AudioClip;
  friend class AudioSource;

  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    unsigned source = 0;      // AL source, 0 when silent
    float remaining = 0;      // seconds left, counted when silent
    const AudioSource* owner = nullptr;
  };

  unsigned BufferFor(const AudioClip& clip);  // 0 when silent or the upload failed
  void ForgetClip(const AudioClip* clip);
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void StartOneShot(const AudioSource* owner, std::shared_ptr<const AudioClip> clip, float volume,
                    float pitch);
  void StopOneShotsOf(const AudioSource* owner);
  void ReleaseOneShot(OneShot& shot);
  bool CheckError(const char* operation) const;

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  float masterVolume_ = 1;
  std::vector<AudioSource*> sources_;
  std::vector<const AudioClip*> uploaded_;
  std::vector<OneShot> oneShots_;  // oldest first
  std::vector<unsigned> idleVoices_;  // AL sources kept for reuse by one-shots
};

}  // namespace eng
