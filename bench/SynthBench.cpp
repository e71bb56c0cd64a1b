#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/SoundBank.h"

// Start-up cost of rendering every shipped sound and music loop.
static void BM_RenderShippedSounds(benchmark::State& state) {
  for (auto _ : state) {
    eng::SoundBank bank;
    benchmark::DoNotOptimize(bank.LoadFolder(std::string(TUFTON_SOURCE_DIR) + "/assets/sounds"));
  }
}
BENCHMARK(BM_RenderShippedSounds)->Unit(benchmark::kMillisecond);
