#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect
#endif

namespace eng {

namespace {

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Streamed in blocks; the queue is what rides out a slow frame.
constexpr int kBlock = 1024;
#ifdef __EMSCRIPTEN__
constexpr int kQueued = 6;
#else
constexpr int kQueued = 4;
#endif

constexpr size_t kMaxEvents = 200000;
constexpr ALenum kDirectChannels = 0x1033;  // AL_DIRECT_CHANNELS_SOFT

int16_t ToPcm(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// Adds `count` samples of a clip played from `position` at `pitch` into `out`, the volume
// gliding from `from` to `to`. Returns false when a clip that does not loop has ended.
bool MixVoice(const AudioClip& clip, double& position, float pitch, bool loop, float from, float to, float* out,
              int count) {
  // A clip still being made elsewhere holds its voice where it is (silent) until it is ready.
  const std::vector<int16_t>* made = clip.MixSamplesIfReady();
  if (!made) return true;
  const std::vector<int16_t>& pcm = *made;
  const size_t length = pcm.size();
  if (length == 0) return false;
  const double len = static_cast<double>(length);
  // A change of volume glides over a few milliseconds, so it never clicks.
  constexpr int kGlide = 128;
  const float step = (to - from) / static_cast<float>(kGlide);
  float gain = from;
  int glide = from == to ? 0 : kGlide;
  constexpr float kScale = 1.0f / 32768.0f;
  for (int i = 0; i < count; ++i) {
    if (position >= len) {
      if (!loop) return false;
      position = std::fmod(position, len);
    }
    const size_t at = static_cast<size_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(at));
    const float s0 = pcm[at];
    const size_t next = at + 1 < length ? at + 1 : 0;
    const float s1 = (at + 1 < length || loop) ? static_cast<float>(pcm[next]) : 0.0f;
    out[i] += (s0 + (s1 - s0) * frac) * kScale * gain;
    if (glide > 0 && --glide > 0) gain += step;
    else gain = to;
    position += pitch;
  }
  if (position >= len) {
    if (!loop) return false;
    position = std::fmod(position, len);
  }
  return true;
}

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
  Shutdown();
  if (silent) {
    Log::Info("AudioDevice: silent by request, no sound output");
    return false;
  }
  deviceName_ = deviceName ? deviceName : "";
  if (!OpenCard()) {
    Log::Warning("AudioDevice: no sound device, running silent");
    return false;
  }
  const ALCchar* name = alcGetString(Dev(device_), ALC_DEVICE_SPECIFIER);
  Log::Info(std::string("AudioDevice: playing on ") + (name ? name : "the default device"));
  return true;
}

bool AudioDevice::InitOffline(const std::string& wavPath, std::string* error) {
  Shutdown();
  file_.open(wavPath, std::ios::binary | std::ios::trunc);
  if (!file_) {
    if (error) *error = wavPath + ": cannot write the file";
    return false;
  }
  filePath_ = wavPath;
  Synth::WriteWavHeader(file_, 0);
  fileSamples_ = 0;
  pendingSamples_ = 0;
  output_ = Output::File;
  Log::Info("AudioDevice: rendering the mix to " + wavPath);
  return true;
}

void AudioDevice::Shutdown() {
  if (output_ == Output::Card) CloseCard();
  if (output_ == Output::File) FinishFile();
  output_ = Output::None;
  oneShots_.clear();
}

bool AudioDevice::OpenCard() {
  ALCdevice* device = alcOpenDevice(deviceName_.empty() ? nullptr : deviceName_.c_str());
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  buffers_.assign(kQueued, 0);
  alGenBuffers(kQueued, buffers_.data());
  if (alGetError() != AL_NO_ERROR || source == 0) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    buffers_.clear();
    return false;
  }
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0);
  alSourcef(source, AL_GAIN, 1);
  if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(source, kDirectChannels, AL_TRUE);
  device_ = device;
  context_ = context;
  stream_ = source;
  canTellDisconnect_ = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
  output_ = Output::Card;
  // The queue starts full of the mix as it stands.
  for (ALuint b : buffers_) QueueBlock(b);
  alSourcePlay(stream_);
  return true;
}

void AudioDevice::QueueBlock(unsigned buffer) {
  // The mix goes out as a stereo pair played straight to the speakers, so the card gets it
  // at the level it was mixed to, not panned down as a lone mono voice would be.
  mixOut_.resize(kBlock);
  pcmOut_.resize(2 * kBlock);
  Mix(mixOut_.data(), kBlock);
  for (int i = 0; i < kBlock; ++i) pcmOut_[2 * i] = pcmOut_[2 * i + 1] = ToPcm(mixOut_[i]);
  alBufferData(buffer, AL_FORMAT_STEREO16, pcmOut_.data(), kBlock * 4, AudioClip::kSampleRate);
  alSourceQueueBuffers(stream_, 1, &buffer);
}

void AudioDevice::CloseCard() {
  if (!device_) return;
  if (stream_) {
    alSourceStop(stream_);
    alSourcei(stream_, AL_BUFFER, 0);
    alDeleteSources(1, &stream_);
  }
  if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
  alGetError();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
  stream_ = 0;
  buffers_.clear();
  context_ = nullptr;
  device_ = nullptr;
}

bool AudioDevice::CardConnected() const {
  if (!device_ || !canTellDisconnect_) return device_ != nullptr;
  ALCint connected = 1;
  alcGetIntegerv(Dev(device_), ALC_CONNECTED, 1, &connected);
  return connected != 0;
}

void AudioDevice::FeedCard() {
  ALint processed = 0;
  alGetSourcei(stream_, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(stream_, 1, &b);
    QueueBlock(b);
  }
  // After a stall longer than the queue the source has run dry and stopped: start it again.
  ALint state = AL_PLAYING;
  alGetSourcei(stream_, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(stream_);
  alGetError();
}

void AudioDevice::FinishFile() {
  file_.seekp(0);
  Synth::WriteWavHeader(file_, fileSamples_);
  file_.close();
  if (!file_) Log::Error("AudioDevice: writing " + filePath_ + " failed");
  else Log::Info("AudioDevice: wrote " + std::to_string(fileSamples_) + " samples of the mix to " + filePath_);
}

void AudioDevice::SetMasterVolume(float volume) { masterVolume_ = std::max(0.0f, volume); }

void AudioDevice::SetBusGain(AudioBus bus, float gain, float seconds) {
  const int b = static_cast<int>(bus);
  busTarget_[b] = std::max(0.0f, gain);
  const float samples = std::max(1.0f, seconds * AudioClip::kSampleRate);
  busStep_[b] = std::fabs(busTarget_[b] - busNow_[b]) / samples;
  if (seconds <= 0) busNow_[b] = busTarget_[b];
}

void AudioDevice::HoldLoopingEffects(bool hold) {
  for (AudioSource* s : sources_) {
    if (s->bus_ != AudioBus::Effects || !s->loop_) continue;
    if (hold && s->state_ == AudioSource::State::Playing) {
      s->state_ = AudioSource::State::Paused;
      s->heldByPause_ = true;
    } else if (!hold && s->heldByPause_ && s->state_ == AudioSource::State::Paused) {
      s->state_ = AudioSource::State::Playing;
      s->heldByPause_ = false;
    }
  }
}

void AudioDevice::SetReopenDelays(float first, float longest) {
  reopenFirst_ = std::max(first, 0.0f);
  reopenLongest_ = std::max(longest, reopenFirst_);
}

void AudioDevice::Update(float realDt) {
  if (realDt < 0) realDt = 0;
  switch (output_) {
    case Output::File: {
      pendingSamples_ += static_cast<double>(realDt) * AudioClip::kSampleRate;
      const int count = static_cast<int>(std::floor(pendingSamples_));
      pendingSamples_ -= count;
      if (count <= 0) break;
      mixOut_.resize(static_cast<size_t>(count));
      Mix(mixOut_.data(), count);
      pcmOut_.resize(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) pcmOut_[i] = ToPcm(mixOut_[i]);
      file_.write(reinterpret_cast<const char*>(pcmOut_.data()), static_cast<std::streamsize>(count * 2));
      fileSamples_ += static_cast<uint64_t>(count);
      break;
    }
    case Output::Card:
      if (!CardConnected()) {
        Log::Warning("AudioDevice: the sound device was lost; playing on silently and trying to reopen it");
        CloseCard();
        output_ = Output::Lost;
        reopenDelay_ = reopenFirst_;
        reopenIn_ = reopenDelay_;
        AdvanceSilently(static_cast<double>(realDt) * AudioClip::kSampleRate);
        break;
      }
      FeedCard();
      break;
    case Output::Lost:
      AdvanceSilently(static_cast<double>(realDt) * AudioClip::kSampleRate);
      reopenIn_ -= realDt;
      if (reopenIn_ <= 0) {
        if (OpenCard()) {
          const ALCchar* name = alcGetString(Dev(device_), ALC_DEVICE_SPECIFIER);
          Log::Info(std::string("AudioDevice: sound is back on ") + (name ? name : "the default device"));
        } else {
          reopenDelay_ = std::min(reopenLongest_, std::max(reopenDelay_ * 2, 0.05f));
          reopenIn_ = reopenDelay_;
        }
      }
      break;
    case Output::None:
      AdvanceSilently(static_cast<double>(realDt) * AudioClip::kSampleRate);
      break;
  }
}

void AudioDevice::AdvanceSilently(double samples) {
  for (AudioSource* s : sources_) s->Advance(samples * s->pitch_);
  auto finished = [&](OneShot& shot) {
    shot.position += samples * shot.pitch;
    return shot.position >= static_cast<double>(shot.clip->SampleCount());
  };
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), finished), oneShots_.end());
  for (int b = 0; b < kAudioBuses; ++b) busNow_[b] = busTarget_[b];
  masterNow_ = masterVolume_;
  samplesMixed_ += static_cast<int64_t>(samples);
}

void AudioDevice::Mix(float* out, int count) {
  if (count <= 0) return;
  for (auto& bus : scratch_) bus.assign(static_cast<size_t>(count), 0.0f);
  for (AudioSource* s : sources_) {
    if (s->state_ != AudioSource::State::Playing || !s->clip_) continue;
    const float from = s->mixedVolume_ < 0 ? s->volume_ : s->mixedVolume_;
    if (!MixVoice(*s->clip_, s->position_, s->pitch_, s->loop_, from, s->volume_,
                  scratch_[static_cast<int>(s->bus_)].data(), count)) {
      s->state_ = AudioSource::State::Stopped;
      s->position_ = 0;
    }
    s->mixedVolume_ = s->volume_;
  }
  auto play = [&](OneShot& shot) {
    return !MixVoice(*shot.clip, shot.position, shot.pitch, false, shot.volume, shot.volume,
                     scratch_[static_cast<int>(shot.bus)].data(), count);
  };
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), play), oneShots_.end());

  for (int i = 0; i < count; ++i) {
    float sum = 0;
    for (int b = 0; b < kAudioBuses; ++b) {
      if (busNow_[b] != busTarget_[b]) {
        const float d = busTarget_[b] - busNow_[b];
        busNow_[b] = std::fabs(d) <= busStep_[b] ? busTarget_[b] : busNow_[b] + (d > 0 ? busStep_[b] : -busStep_[b]);
      }
      scratch_[b][i] *= busNow_[b];
      sum += scratch_[b][i];
    }
    out[i] = sum * kBusGain;
  }
  if (recordGroups_)
    for (int b = 0; b < kAudioBuses; ++b) groups_[b].insert(groups_[b].end(), scratch_[b].begin(), scratch_[b].end());
  limiter_.Process(out, count);
  // The mute glides over a few milliseconds rather than clicking.
  const float masterStep = 1.0f / 256.0f;
  for (int i = 0; i < count; ++i) {
    if (masterNow_ != masterVolume_) {
      const float d = masterVolume_ - masterNow_;
      masterNow_ = std::fabs(d) <= masterStep ? masterVolume_ : masterNow_ + (d > 0 ? masterStep : -masterStep);
    }
    out[i] *= masterNow_;
  }
  if (recordGroups_) recordedOut_.insert(recordedOut_.end(), out, out + count);
  samplesMixed_ += count;
}

void AudioDevice::Record(bool events, bool groups) {
  recordEvents_ = events;
  recordGroups_ = groups;
  events_.clear();
  for (auto& g : groups_) g.clear();
  recordedOut_.clear();
}

void AudioDevice::NoteStart(const AudioClip& clip, float volume, float pitch, AudioBus bus, bool loop, bool resumed) {
  if (!recordEvents_ || events_.size() >= kMaxEvents) return;
  Event e;
  e.sample = samplesMixed_;
  e.frame = Time::frameCount();
  e.clip = clip.Name();
  e.volume = volume;
  e.pitch = pitch;
  e.bus = bus;
  e.loop = loop;
  e.resumed = resumed;
  events_.push_back(std::move(e));
}

void AudioDevice::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float pitch, AudioBus bus) {
  StartOneShot(nullptr, std::move(clip), volume, pitch, bus);
}

void AudioDevice::StartOneShot(const AudioSource* owner, std::shared_ptr<const AudioClip> clip, float volume,
                               float pitch, AudioBus bus) {
  if (!clip || clip->SampleCount() == 0) return;
  pitch = std::max(pitch, 0.01f);  // a frozen one-shot would hold its voice for ever
  if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  OneShot shot;
  shot.owner = owner;
  shot.volume = std::max(0.0f, volume);
  shot.pitch = pitch;
  shot.bus = bus;
  NoteStart(*clip, shot.volume, pitch, bus, false);
  shot.clip = std::move(clip);
  oneShots_.push_back(std::move(shot));
}

void AudioDevice::StopOneShotsOf(const AudioSource* owner) {
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return s.owner == owner; }),
                  oneShots_.end());
}

void AudioDevice::Register(AudioSource* source) { sources_.push_back(source); }

void AudioDevice::Unregister(AudioSource* source) {
  // One-shots hold a plain pointer to their owner, so they are cut before the source disappears.
  StopOneShotsOf(source);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace eng
