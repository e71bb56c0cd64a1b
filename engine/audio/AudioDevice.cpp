/*
 * Plays clips through OpenAL when a device is open, and otherwise keeps playback going by the
 * clock. Sources register here and get their own AL source, while one-shots borrow one from
 * idleVoices_ and give it back in ReleaseOneShot. BufferFor uploads a clip once and notes the
 * buffer in the clip and in uploaded_, from which ForgetClip or Shutdown deletes it. Update has to
 * run regularly, since it retires finished one-shots and moves on the sources that have no AL
 * source.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

// Clearing device_ in the remaining sources keeps their destructors from calling Unregister on a
// device that is gone.
AudioDevice::~AudioDevice() {
  Shutdown();
  // Sources that outlive the device keep their settings but no longer play anywhere.
  for (AudioSource* s : sources_) s->device_ = nullptr;
  sources_.clear();
}

bool AudioDevice::Init(bool silent, const char* deviceName) {
  // A second Init closes the earlier device first; the registered sources survive that and are
  // attached again to the new one below.
  Shutdown();
  if (silent) {
    Log::Info("AudioDevice: silent by request, no sound output");
    return false;
  }
  ALCdevice* device = alcOpenDevice(deviceName);
  if (!device) {
    Log::Warning("AudioDevice: no sound device, running silent");
    return false;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    Log::Warning("AudioDevice: cannot start the sound device, running silent");
    return false;
  }
  device_ = device;
  context_ = context;
  // Reading the error also clears it, so a later CheckError reports only what happened after this
  // point.
  alGetError();
  alListenerf(AL_GAIN, masterVolume_);
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  Log::Info(std::string("AudioDevice: playing on ") + (name ? name : "the default device"));
  // Sources made before the device opened start sounding now.
  for (AudioSource* s : sources_) s->AttachNative();
  return true;
}

void AudioDevice::Shutdown() {
  if (!device_) {
    oneShots_.clear();
    return;
  }
  // OpenAL refuses to delete a buffer that a source still uses, so one-shots and sources let go of
  // theirs before the buffers go. The context is destroyed last because the AL calls need it to be
  // current.
  for (OneShot& shot : oneShots_) ReleaseOneShot(shot);
  oneShots_.clear();
  if (!idleVoices_.empty()) alDeleteSources(static_cast<ALsizei>(idleVoices_.size()), idleVoices_.data());
  idleVoices_.clear();
  for (AudioSource* s : sources_) s->DetachNative();
  for (const AudioClip* clip : uploaded_) {
    alDeleteBuffers(1, &clip->buffer_);
    // With these two fields reset, BufferFor uploads the clip again if a device is opened later.
    clip->buffer_ = 0;
    clip->uploadedTo_ = nullptr;
  }
  uploaded_.clear();
  CheckError("Shutdown");
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
  context_ = nullptr;
  device_ = nullptr;
}

void AudioDevice::SetMasterVolume(float volume) {
  masterVolume_ = std::max(0.0f, volume);
  if (device_) alListenerf(AL_GAIN, masterVolume_);
}

void AudioDevice::Update(float realDt) {
  if (realDt < 0) realDt = 0;
  for (AudioSource* s : sources_) {
    // This tests the source and not the device: a source that got no hardware voice runs by the
    // clock even while others sound.
    if (s->alSource_ == 0) s->Advance(realDt);
  }
  auto finished = [&](OneShot& shot) {
    bool done;
    if (shot.source) {
      ALint state = AL_STOPPED;
      alGetSourcei(shot.source, AL_SOURCE_STATE, &state);
      done = state != AL_PLAYING;
    } else {
      // A 0.5 s clip at pitch 2 starts with 0.25 s left; with updates of 0.1 s it goes 0.15, 0.05,
      // -0.05 and ends on the third.
      shot.remaining -= realDt;
      done = shot.remaining <= 0;
    }
    if (done) ReleaseOneShot(shot);
    return done;
  };
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), finished), oneShots_.end());
}

void AudioDevice::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
  StartOneShot(nullptr, std::move(clip), volume, pitch);
}

void AudioDevice::StartOneShot(const AudioSource* owner, std::shared_ptr<const AudioClip> clip, float volume,
                               float pitch) {
  if (!clip || clip->SampleCount() == 0) return;
  pitch = std::max(pitch, 0.01f);  // a frozen one-shot would hold its voice for ever
  // At the limit the oldest one-shot gives up its place. If it had a voice, that voice lands at
  // the back of idleVoices_ and is the one taken below.
  if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) {
    ReleaseOneShot(oneShots_.front());
    oneShots_.erase(oneShots_.begin());
  }
  OneShot shot;
  shot.owner = owner;
  // Set even when a device is open: if no voice or buffer can be had, source stays 0 and the
  // one-shot is timed by this instead.
  shot.remaining = clip->Length() / pitch;
  if (device_) {
    ALuint buffer = BufferFor(*clip);
    ALuint voice = 0;
    if (!idleVoices_.empty()) {
      voice = idleVoices_.back();
      idleVoices_.pop_back();
    } else {
      alGenSources(1, &voice);
      if (CheckError("PlayOneShot")) voice = 0;
      if (voice) {
        // Relative to the listener and without rolloff, the voice is not weakened by distance.
        // This is set once, as voices are reused and not made anew.
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(voice, AL_ROLLOFF_FACTOR, 0);
#ifndef __EMSCRIPTEN__  // the browser's OpenAL takes no maximum above 1, and caps no gain
        alSourcef(voice, AL_MAX_GAIN, 4);
#endif
      }
    }
    if (voice && buffer) {
      alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
      alSourcei(voice, AL_LOOPING, AL_FALSE);
      alSourcef(voice, AL_GAIN, std::max(0.0f, volume));
      alSourcef(voice, AL_PITCH, pitch);
      alSourcePlay(voice);
      shot.source = voice;
    } else if (voice) {
      idleVoices_.push_back(voice);
    }
  }
  shot.clip = std::move(clip);
  oneShots_.push_back(std::move(shot));
}

void AudioDevice::StopOneShotsOf(const AudioSource* owner) {
  auto mine = [&](OneShot& shot) {
    // One-shots from the public PlayOneShot have a null owner, so stopping a source does not touch
    // them.
    if (shot.owner != owner) return false;
    ReleaseOneShot(shot);
    return true;
  };
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), mine), oneShots_.end());
}

void AudioDevice::ReleaseOneShot(OneShot& shot) {
  if (shot.source) {
    alSourceStop(shot.source);
    // The voice drops the buffer before the clip reference goes, because that may be the last one
    // and an idle voice must not keep a buffer in use.
    alSourcei(shot.source, AL_BUFFER, 0);
    idleVoices_.push_back(shot.source);
    shot.source = 0;
  }
  shot.clip.reset();
}

unsigned AudioDevice::BufferFor(const AudioClip& clip) {
  if (!device_ || clip.SampleCount() == 0) return 0;
  if (clip.uploadedTo_ == this) return clip.buffer_;
  std::vector<int16_t> pcm = clip.ToPcm16();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (CheckError("BufferFor")) return 0;
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
               AudioClip::kSampleRate);
  // After a failed upload the clip stays unmarked, so the next play tries again.
  if (CheckError("BufferFor")) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  clip.buffer_ = buffer;
  clip.uploadedTo_ = this;
  uploaded_.push_back(&clip);
  // The device holds the sound now; a clip that can make its samples again needs no copy.
  clip.ForgetSamples();
  return buffer;
}

void AudioDevice::ForgetClip(const AudioClip* clip) {
  auto it = std::find(uploaded_.begin(), uploaded_.end(), clip);
  if (it == uploaded_.end()) return;
  uploaded_.erase(it);
  if (device_ && clip->buffer_) alDeleteBuffers(1, &clip->buffer_);
  clip->buffer_ = 0;
  clip->uploadedTo_ = nullptr;
}

void AudioDevice::Register(AudioSource* source) {
  sources_.push_back(source);
  if (device_) source->AttachNative();
}

void AudioDevice::Unregister(AudioSource* source) {
  // One-shots hold a plain pointer to their owner, so they are cut before the source disappears.
  StopOneShotsOf(source);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

bool AudioDevice::CheckError(const char* operation) const {
  ALenum err = alGetError();
  if (err == AL_NO_ERROR) return false;
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(err));
  Log::Error(std::string("AudioDevice:") + operation + ": OpenAL error " + code);
  return true;
}

}  // namespace eng
