#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
std::unique_ptr<AudioDevice> gDevice;
std::unique_ptr<SoundBank> gBank;
std::string gBankDir;
float gPendingMaster = 1;
bool gSilent = true;
float gPauseDuck = 1, gStingerDuck = 1, gStingerLeft = 0;

void ApplyMusicGain() {
  if (gDevice) gDevice->SetBusGain(AudioBus::Music, gPauseDuck * gStingerDuck, 0.25f);
}  // what the device was asked to be before any offline render
[[maybe_unused]] bool gBankRendered = false;
}  // namespace

void Audio::Init(bool silent, const std::string& soundsDir, const DiskCache* cache, const std::string& renderTo) {
  if (!gDevice) {
    gDevice = std::make_unique<AudioDevice>();
    gSilent = silent;
    if (renderTo.empty()) gDevice->Init(silent);
    gDevice->SetMasterVolume(gPendingMaster);
  }
  // A new game starts unpaused, with no tune over its music.
  gPauseDuck = gStingerDuck = 1;
  gStingerLeft = 0;
  ApplyMusicGain();
  if (!renderTo.empty()) {
    std::string error;
    if (!gDevice->InitOffline(renderTo, &error)) Log::Error("Audio:Init: " + error);
  }
  if (!gBank || gBankDir != soundsDir) {
    gBank = std::make_unique<SoundBank>();
    gBankDir = soundsDir;
    gBankRendered = false;
    // A silent device plays nothing, so nothing is rendered unless someone reads samples.
    // The page renders each sound when first played or in the frames' spare time, so the
    // title shows without waiting for every sound of the game.
#ifdef __EMSCRIPTEN__
    const bool renderNow = false;
#else
    const bool renderNow = !gDevice->IsSilent() && !gDevice->IsOffline();
#endif
    // A window's first frame does not wait for the sounds: they render on threads of their own.
    const int failed = gBank->LoadFolder(soundsDir, renderNow, cache, true);
    if (failed > 0) Log::Error("Audio:Init: " + std::to_string(failed) + " sound recipes in " + soundsDir + " could not be read");
  }
}

void Audio::FinishRender() {
  if (!gDevice || !gDevice->IsOffline()) return;
  gDevice->Shutdown();
  gPauseDuck = gStingerDuck = 1;
  gStingerLeft = 0;
  gDevice->SetBusGain(AudioBus::Music, 1, 0);
  if (!gSilent) gDevice->Init(false);
}

void Audio::SetPaused(bool paused) {
  if (!gDevice) return;
  // Under the pause panel the tune carries on, a good deal lower.
  gPauseDuck = paused ? 0.35f : 1.0f;
  ApplyMusicGain();
  gDevice->HoldLoopingEffects(paused);
}

void Audio::StopRendering() {
  if (gBank) gBank->StopRendering();
}

void Audio::Shutdown() {
  StopRendering();
  if (gDevice) gDevice->Shutdown();
  gDevice.reset();
}

AudioDevice* Audio::Device() { return gDevice.get(); }
SoundBank* Audio::Sounds() { return gBank.get(); }

std::shared_ptr<AudioClip> Audio::Clip(const std::string& name) { return gBank ? gBank->Get(name) : nullptr; }

void Audio::PlayOneShot(const std::string& name, float volume, float pitch) {
  if (!gDevice) return;
  if (auto clip = Clip(name)) gDevice->PlayOneShot(clip, volume, pitch);
}

void Audio::PlayStinger(const std::string& name, float volume) {
  if (!gDevice) return;
  auto clip = Clip(name);
  if (!clip) return;
  gDevice->PlayOneShot(clip, volume, 1, AudioBus::Stinger);
  gStingerDuck = 0.3f;
  gStingerLeft = clip->Length();
  ApplyMusicGain();
}

void Audio::SetMasterVolume(float volume) {
  gPendingMaster = volume;
  if (gDevice) gDevice->SetMasterVolume(volume);
}

float Audio::MasterVolume() { return gDevice ? gDevice->MasterVolume() : gPendingMaster; }

void Audio::Update(float realDt) {
  if (gStingerLeft > 0) {
    gStingerLeft -= realDt;
    if (gStingerLeft <= 0) {
      gStingerDuck = 1;
      ApplyMusicGain();
    }
  }
  if (gDevice) gDevice->Update(realDt);
#ifdef __EMSCRIPTEN__
  // A few milliseconds a frame until every sound is ready.
  if (gBank && gDevice && !gDevice->IsSilent() && !gBankRendered) gBankRendered = !gBank->RenderPending(0.004);
#endif
}

}  // namespace eng
