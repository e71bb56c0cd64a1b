#include <benchmark/benchmark.h>

#include "engine/core/Frame.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextureStore.h"

using namespace eng;

namespace {

// 50 emitters holding about 100 live particles each: 50 per second living 2 s.
struct Field {
  Scene scene;
  std::vector<ParticleEmitter*> emitters;
  Field() {
    scene.MakeCurrent();
    Random::Seed(1);
    for (int i = 0; i < 50; ++i) {
      GameObject* g = scene.CreateObject("Emitter" + std::to_string(i));
      g->SetLocalPosition({static_cast<float>(i * 20 - 500), 0, 0});
      auto* e = g->AddBehaviour<ParticleEmitter>();
      e->emissionRate = 50;
      e->startLifetime = {2, 2};
      e->startSpeed = {20, 60};
      e->spread = 60;
      e->gravity = {0, -40};
      e->drag = 0.1f;
      e->colorOverLife.keys = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
      e->sizeOverLife = {1, 0.5f};
      emitters.push_back(e);
    }
    for (int f = 0; f < 150; ++f) eng::RunFrame(scene, 1 / 60.0);  // fill to the steady state
  }
};

void BM_ParticlesUpdate(benchmark::State& state) {
  Field field;
  for (auto _ : state) eng::RunFrame(field.scene, 1 / 60.0);
  size_t live = 0;
  for (auto* e : field.emitters) live += e->ParticleCount();
  state.counters["particles"] = static_cast<double>(live);
}
BENCHMARK(BM_ParticlesUpdate);

void BM_ParticlesUpdateAndDraw(benchmark::State& state) {
  Field field;
  field.scene.SetScreenSize({1280, 720});
  auto* cam = field.scene.CreateObject("Camera")->AddBehaviour<Camera>();
  TextureStore textures;
  DrawList list;
  for (auto _ : state) {
    eng::RunFrame(field.scene, 1 / 60.0);
    list.Clear();
    RenderContext ctx{list, textures, *cam};
    for (auto* e : field.emitters) e->Draw(ctx);
    benchmark::DoNotOptimize(list.VertexCount());
  }
}
BENCHMARK(BM_ParticlesUpdateAndDraw);

}  // namespace
