#include <benchmark/benchmark.h>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

class Spinner : public eng::Behaviour {
 public:
  float angle = 0;
  void Update() override {
    // 90 per second, so a step of 1/60 s adds 1.5.
    angle += eng::Time::deltaTime() * 90;
    gameObject()->SetLocalRotation(angle);
  }
  eng::Sequence Bob() {
    // Never finishes, so the number of running sequences stays constant however many frames are
    // timed.
    for (;;) {
      Vec3Step();
      co_await eng::NextFrame{};
    }
  }
  void Vec3Step() {
    auto p = gameObject()->localPosition();
    p.y += 0.01f;
    gameObject()->SetLocalPosition(p);
  }
};

// One frame of a busy scene: 1,000 behaviours updating and 1,000 sequences advancing.
void BM_FrameWithThousandBehavioursAndSequences(benchmark::State& state) {
  eng::Scene scene;
  scene.MakeCurrent();
  for (int i = 0; i < 1000; ++i) {
    auto* s = scene.CreateObject("spinner")->AddBehaviour<Spinner>();
    s->StartSequence(s->Bob());
  }
  for (auto _ : state) eng::RunFrame(scene, 1 / 60.0);
}
BENCHMARK(BM_FrameWithThousandBehavioursAndSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
