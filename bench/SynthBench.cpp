#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"

// Start-up cost of rendering every shipped sound and music loop.
static void BM_RenderShippedSounds(benchmark::State& state) {
  for (auto _ : state) {
    eng::SoundBank bank;
    benchmark::DoNotOptimize(bank.LoadFolder(std::string(TUFTON_SOURCE_DIR) + "/assets/sounds"));
  }
}
BENCHMARK(BM_RenderShippedSounds)->Unit(benchmark::kMillisecond);

// The mix bus's cost for one 1024-sample block (23 ms of sound) with this many voices
// playing at odd pitches, limiter included: what the game thread spends on sound.
static void BM_MixBlock(benchmark::State& state) {
  eng::AudioDevice device;
  device.Init(true);
  std::vector<float> tone(eng::AudioClip::kSampleRate * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * static_cast<float>((i * 37) % 200) / 200.0f - 0.15f;
  auto clip = std::make_shared<eng::AudioClip>("tone", tone);
  std::vector<std::unique_ptr<eng::AudioSource>> voices;
  for (int v = 0; v < state.range(0); ++v) {
    voices.push_back(std::make_unique<eng::AudioSource>(device));
    voices.back()->SetClip(clip);
    voices.back()->SetLoop(true);
    voices.back()->SetPitch(0.8f + 0.013f * static_cast<float>(v));
    voices.back()->Play();
  }
  std::vector<float> out(1024);
  for (auto _ : state) {
    device.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixBlock)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);
