#pragma once
#include <memory>
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace eng {

class AudioClip;

// A sound source on a scene object: a clip by name with volume, pitch and loop.
class SoundSource : public Behaviour {
 public:
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;

  SoundSource();
  ~SoundSource() override;
  static void Describe(FieldTable& f);
  void Awake() override;
  void OnDisable() override;

  void SetClip(const std::string& name);
  void SetClip(std::shared_ptr<AudioClip> c);
  void SetVolume(float v);
  void SetPitch(float p);
  void SetLoop(bool l);
  void SetBus(AudioBus b);  // music or effects, as the mix levels them
  void Play();
  // Plays the clip at this source's volume and pitch as a sound of its own, which goes on
  // when the source is disabled or destroyed.
  void PlayDetached();
  void Pause();
  void UnPause();
  void Stop();
  bool IsPlaying() const;
  void PlayOneShot(const std::string& name, float volumeScale = 1);
  AudioSource* Native() { return source_.get(); }

 private:
  bool Ensure();
  std::unique_ptr<AudioSource> source_;
  AudioBus bus_ = AudioBus::Effects;
};

}  // namespace eng
