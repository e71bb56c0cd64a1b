#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/platform/sdl/RenderDevice.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureStore.h"

using namespace eng;

namespace {

constexpr int kSprites = 2000;
constexpr int kW = 1280, kH = 720;

TextureId MakeSpriteTexture(TextureStore& store) {
  std::vector<uint8_t> px(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &px[(y * 64 + x) * 4];
      const int dx = x - 32, dy = y - 32;
      p[0] = 255;
      p[1] = static_cast<uint8_t>(x * 4);
      p[2] = static_cast<uint8_t>(y * 4);
      // Opaque inside a circle of radius 30 around (32, 32), clear outside: at the corner (0, 0)
      // the squared distance is 2048, over the limit of 900.
      p[3] = dx * dx + dy * dy < 30 * 30 ? 255 : 0;
    }
  return store.CreateFromPixels("sprite", 64, 64, px.data());
}

// Sprites spread over the screen, each turned and tinted differently, as a busy frame would have.
void BuildSprites(DrawList& list, TextureId tex, float time) {
  const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < kSprites; ++i) {
    const float cx = static_cast<float>((i * 97) % kW), cy = static_cast<float>((i * 53) % kH);
    const float angle = time + static_cast<float>(i) * 0.1f, c = std::cos(angle) * 24, s = std::sin(angle) * 24;
    const Vec2 pos[4] = {{cx - c + s, cy - s - c}, {cx + c + s, cy + s - c}, {cx + c - s, cy + s + c},
                         {cx - c - s, cy - s + c}};
    const Color tint{0.5f + 0.5f * ((i % 3) == 0), 0.5f + 0.5f * ((i % 3) == 1), 0.5f + 0.5f * ((i % 3) == 2), 0.9f};
    list.AddQuad(tex, pos, uv, tint);
  }
}

void BM_BuildDrawList(benchmark::State& state) {
  TextureStore store;
  const TextureId tex = MakeSpriteTexture(store);
  DrawList list;
  float t = 0;
  for (auto _ : state) {
    list.Clear();
    BuildSprites(list, tex, t += 0.016f);
    benchmark::DoNotOptimize(list.Vertices().data());
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BuildDrawList);

void BM_SubmitSoftware1280x720(benchmark::State& state) {
  TextureStore store;
  const TextureId tex = MakeSpriteTexture(store);
  auto device = RenderDevice::CreateSoftware(kW, kH);
  if (!device) {
    state.SkipWithError("no software renderer");
    return;
  }
  DrawList list;
  float t = 0;
  for (auto _ : state) {
    list.Clear();
    BuildSprites(list, tex, t += 0.016f);
    device->Clear(Color{0.2f, 0.3f, 0.4f, 1});
    device->Submit(list, store);
    device->Present();
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SubmitSoftware1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
