// The real game on the headless backend for a benchmark: a profile of its own, quiet log,
// seed 3, Challenge, no drawing, one frame stepped.
#pragma once
#include <benchmark/benchmark.h>

#include "app/GameSetup.h"

namespace bench {

bool StartChallenge(app::Session& session, bool autoplay, benchmark::State& state);

}  // namespace bench
