#include "app/StepPacer.h"

#include <gtest/gtest.h>

#include <vector>

using app::StepPacer;

namespace {
constexpr double kStep = 1.0 / 64.0;  // exact in binary, so the sums below are
}

// Frames of real time in, steps and what was let go of out: a steady rate steps as it
// goes and loses nothing; a slow frame steps at most the cap and says what it dropped; a
// replay played faster takes more steps and drops in real seconds.
TEST(StepPacerTest, StepsRealTimeAndSaysWhatTheCapLetsGo) {
  struct Frame {
    double seconds;
    int speed;
    int steps;
    double letGo;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"steady 60 Hz", {{kStep, 1, 1, 0}, {kStep, 1, 1, 0}, {kStep, 1, 1, 0}}},
      {"steady 20 Hz", {{3 * kStep, 1, 3, 0}, {3 * kStep, 1, 3, 0}}},
      {"half a step banked for the next frame", {{0.5 * kStep, 1, 0, 0}, {0.5 * kStep, 1, 1, 0}}},
      {"a slow frame: four steps, the rest let go", {{10 * kStep, 1, 4, 6 * kStep}, {kStep, 1, 1, 0}}},
      {"a stall of a second", {{1.0, 1, 4, 1.0 - 4 * kStep}}},
      {"a replay at 2x", {{kStep, 2, 2, 0}, {10 * kStep, 2, 8, 6 * kStep}}},
      {"held still", {{kStep, 0, 0, 0}, {5 * kStep, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepPacer pacer(kStep, 4);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& f = c.frames[i];
      const StepPacer::Due due = pacer.Take(f.seconds, f.speed);
      EXPECT_EQ(due.steps, f.steps) << "frame " << i;
      EXPECT_NEAR(due.letGo, f.letGo, 1e-9) << "frame " << i;
    }
  }
}
