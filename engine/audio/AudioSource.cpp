/*
 * Keeps the state of one voice and mirrors it to an AL source when there is one. The setters store
 * their value first, so AttachNative can rebuild the AL source from the fields at any time and
 * DetachNative can save the position back. With an AL source OpenAL does the timing and
 * SyncFromNative learns from it when a sound has ended; without one, the device calls Advance to
 * move time_.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace eng {

AudioSource::AudioSource(AudioDevice& device) : device_(&device) { device.Register(this); }

AudioSource::~AudioSource() {
  if (!device_) return;
  DetachNative();
  device_->Unregister(this);
}

void AudioSource::AttachNative() {
  // Register and the device's Init both call this, so it does nothing when the source is already
  // attached or the device is silent.
  if (alSource_ || !device_ || device_->IsSilent()) return;
  ALuint id = 0;
  alGetError();
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR || id == 0) {
    // Out of hardware voices: this source goes on silently rather than failing.
    Log::Warning("AudioSource: no free sound voice, this source stays silent");
    return;
  }
  alSource_ = id;
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(id, AL_ROLLOFF_FACTOR, 0);
#ifndef __EMSCRIPTEN__  // the browser's OpenAL takes no maximum above 1, and caps no gain
  alSourcef(id, AL_MAX_GAIN, 4);
#endif
  alSourcef(id, AL_GAIN, volume_);
  alSourcef(id, AL_PITCH, pitch_);
  alSourcei(id, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  ALuint buffer = clip_ ? device_->BufferFor(*clip_) : 0;
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  // Picks up where time_ was left. A paused source is started and paused at once, since OpenAL
  // pauses only a source that is playing.
  if (state_ != State::Stopped && buffer) {
    alSourcef(id, AL_SEC_OFFSET, time_);
    alSourcePlay(id);
    if (state_ == State::Paused) alSourcePause(id);
  }
}

void AudioSource::DetachNative() {
  if (!alSource_) return;
  // Syncing first turns a sound that has ended into Stopped. Otherwise the position is saved in
  // time_, from which silent playback or a later attach goes on.
  SyncFromNative();
  if (state_ != State::Stopped) alGetSourcef(alSource_, AL_SEC_OFFSET, &time_);
  alSourceStop(alSource_);
  alSourcei(alSource_, AL_BUFFER, 0);
  alDeleteSources(1, &alSource_);
  alSource_ = 0;
}

void AudioSource::SyncFromNative() const {
  if (!alSource_ || state_ == State::Stopped) return;
  ALint st = AL_STOPPED;
  alGetSourcei(alSource_, AL_SOURCE_STATE, &st);
  // OpenAL stops a source by itself at the end of the clip, and state_ finds out only here; hence
  // it is mutable and the getters sync before they answer.
  if (st == AL_STOPPED || st == AL_INITIAL) state_ = State::Stopped;
}

void AudioSource::Advance(float realDt) {
  if (state_ != State::Playing || !clip_) return;
  float length = clip_->Length();
  time_ += realDt * pitch_;
  if (time_ < length) return;
  if (loop_ && length > 0) {
    // With a 2 s clip at 1.9 s and a step of 0.2 s, a looping source goes on at 0.1 s; the
    // remainder is kept so the loop does not drift.
    time_ = std::fmod(time_, length);
  } else {
    state_ = State::Stopped;
    time_ = 0;
  }
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // OpenAL does not let the buffer of a playing or paused source be changed, so it is stopped
  // first.
  Stop();
  clip_ = std::move(clip);
  if (alSource_) {
    ALuint buffer = clip_ ? device_->BufferFor(*clip_) : 0;
    alSourcei(alSource_, AL_BUFFER, static_cast<ALint>(buffer));
  }
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::max(0.0f, volume);
  if (alSource_) alSourcef(alSource_, AL_GAIN, volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::max(0.0f, pitch);
  if (alSource_) alSourcef(alSource_, AL_PITCH, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (alSource_) alSourcei(alSource_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::Play() {
  if (!clip_ || clip_->SampleCount() == 0) return;
  state_ = State::Playing;
  time_ = 0;
  if (alSource_) {
    // Playing a paused AL source would resume it; rewinding makes it start from the beginning.
    alSourceRewind(alSource_);
    alSourcePlay(alSource_);
  }
}

void AudioSource::Pause() {
  // Without this a sound that has already ended would be marked as paused.
  SyncFromNative();
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  if (alSource_) alSourcePause(alSource_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  if (alSource_) alSourcePlay(alSource_);
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  time_ = 0;
  if (alSource_) alSourceStop(alSource_);
  if (device_) device_->StopOneShotsOf(this);
}

bool AudioSource::IsPlaying() const { return GetState() == State::Playing; }

AudioSource::State AudioSource::GetState() const {
  SyncFromNative();
  return state_;
}

float AudioSource::PlaybackTime() const {
  SyncFromNative();
  if (state_ == State::Stopped) return 0;
  if (!alSource_) return time_;
  ALfloat t = 0;
  alGetSourcef(alSource_, AL_SEC_OFFSET, &t);
  return t;
}

void AudioSource::SetPlaybackTime(float seconds) {
  SyncFromNative();
  if (state_ == State::Stopped || !clip_) return;
  float length = clip_->Length();
  // The position stays one sample short of the end, as OpenAL refuses an offset past the clip: 1 s
  // at 44100 Hz allows about 0.99998. The inner max keeps the upper bound from falling below the
  // lower, which std::clamp requires.
  time_ = std::clamp(seconds, 0.0f, std::max(0.0f, length - 1.0f / AudioClip::kSampleRate));
  if (alSource_) alSourcef(alSource_, AL_SEC_OFFSET, time_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  // Volume and pitch are taken at this moment; later changes to the source do not reach a one-shot
  // already started.
  if (device_) device_->StartOneShot(this, std::move(clip), volume_ * volumeScale, pitch_);
}

}  // namespace eng
