#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace eng {

AudioSource::AudioSource(AudioDevice& device) : device_(&device) { device.Register(this); }

AudioSource::~AudioSource() {
  if (device_) device_->Unregister(this);
}

void AudioSource::Advance(double samples) {
  if (state_ != State::Playing || !clip_) return;
  const double length = static_cast<double>(clip_->SampleCount());
  position_ += samples;
  if (position_ < length) return;
  if (loop_ && length > 0) {
    position_ = std::fmod(position_, length);
  } else {
    state_ = State::Stopped;
    position_ = 0;
  }
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) { volume_ = std::max(0.0f, volume); }

void AudioSource::SetPitch(float pitch) { pitch_ = std::max(0.0f, pitch); }

void AudioSource::SetLoop(bool loop) { loop_ = loop; }

void AudioSource::Play() {
  if (!clip_ || clip_->SampleCount() == 0) return;
  state_ = State::Playing;
  heldByPause_ = false;
  position_ = 0;
  mixedVolume_ = -1;
  if (device_) device_->NoteStart(*clip_, volume_, pitch_, bus_, loop_);
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  heldByPause_ = false;
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  heldByPause_ = false;
  if (device_ && clip_) device_->NoteStart(*clip_, volume_, pitch_, bus_, loop_, true);
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  heldByPause_ = false;
  position_ = 0;
  if (device_) device_->StopOneShotsOf(this);
}

float AudioSource::PlaybackTime() const {
  if (state_ == State::Stopped) return 0;
  return static_cast<float>(position_ / AudioClip::kSampleRate);
}

void AudioSource::SetPlaybackTime(float seconds) {
  if (state_ == State::Stopped || !clip_) return;
  const double last = std::max(0.0, static_cast<double>(clip_->SampleCount()) - 1.0);
  position_ = std::clamp(static_cast<double>(seconds) * AudioClip::kSampleRate, 0.0, last);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (device_) device_->StartOneShot(this, std::move(clip), volume_ * volumeScale, pitch_, bus_);
}

}  // namespace eng
