#include "engine/audio/SoundSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"

namespace eng {

SoundSource::SoundSource() = default;
// Defined here because the header only forward-declares AudioSource, and unique_ptr needs the full
// type to delete it.
SoundSource::~SoundSource() = default;

void SoundSource::Describe(FieldTable& f) {
  f.String("clip", &SoundSource::clip);
  f.Float("volume", &SoundSource::volume, {0, 4});
  f.Float("pitch", &SoundSource::pitch, {0, 10});
  f.Bool("loop", &SoundSource::loop);
  f.Bool("playOnAwake", &SoundSource::playOnAwake);
}

bool SoundSource::Ensure() {
  if (source_) return true;
  if (!Audio::Device()) return false;  // no audio at all (a bare test scene)
  source_ = std::make_unique<AudioSource>(*Audio::Device());
  source_->SetVolume(volume);
  source_->SetPitch(pitch);
  source_->SetLoop(loop);
  source_->SetBus(bus_);
  if (!clip.empty()) source_->SetClip(Audio::Clip(clip));
  return true;
}

void SoundSource::Awake() {
  if (playOnAwake) Play();
}

void SoundSource::OnDisable() {
  if (source_) source_->Stop();
}

void SoundSource::SetClip(const std::string& name) {
  clip = name;
  if (Ensure()) source_->SetClip(Audio::Clip(name));
}

void SoundSource::SetClip(std::shared_ptr<AudioClip> c) {
  // The name goes in first, since Ensure may load by it; the object given then replaces that clip.
  clip = c ? c->Name() : std::string();
  if (Ensure()) source_->SetClip(std::move(c));
}

void SoundSource::SetVolume(float v) {
  volume = v;
  if (source_) source_->SetVolume(v);
}

void SoundSource::SetPitch(float p) {
  pitch = p;
  if (source_) source_->SetPitch(p);
}

void SoundSource::SetLoop(bool l) {
  loop = l;
  if (source_) source_->SetLoop(l);
}

void SoundSource::SetBus(AudioBus b) {
  bus_ = b;
  if (source_) source_->SetBus(b);
}

void SoundSource::Play() {
  if (Ensure()) source_->Play();
}
void SoundSource::PlayDetached() {
  if (AudioDevice* device = Audio::Device())
    if (auto c = Audio::Clip(clip)) device->PlayOneShot(c, volume, pitch, bus_);
}

void SoundSource::Pause() {
  if (source_) source_->Pause();
}
void SoundSource::UnPause() {
  if (source_) source_->UnPause();
}
void SoundSource::Stop() {
  if (source_) source_->Stop();
}
bool SoundSource::IsPlaying() const { return source_ && source_->IsPlaying(); }

void SoundSource::PlayOneShot(const std::string& name, float volumeScale) {
  // The clip field is left as it is.
  if (Ensure())
    if (auto c = Audio::Clip(name)) source_->PlayOneShot(c, volumeScale);
}

}  // namespace eng
