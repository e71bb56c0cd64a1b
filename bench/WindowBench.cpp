// What drawing costs on this machine's software GL, beside its anchor: a blank window's
// present. Insanity from its fifth round (the ramp's first four left out), the bot playing:
// the pixels the draw list asks for per frame at 720p (every triangle's area on screen,
// inside its clip), and a whole frame's time in a 1920x1080 window without vsync. The
// window cases use the display the benchmark was started with: run under xvfb-run with
// SDL_VIDEODRIVER=x11 for the usual figures (the dummy driver has no GL to measure).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"
#include "engine/store/Settings.h"
#include "engine/store/UserPaths.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"

namespace {

// The video driver the user started us with, before other cases set the dummy one.
const std::string gUserVideoDriver = [] {
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return std::string(v ? v : "");
}();

double gBlankPresentSeconds = 0;  // the anchor, once measured in this run

bool SheepAlive() {
  game::Player* sheep = game::GameRoot::PlayerMain();
  return sheep && sheep->health() && sheep->health()->number > 0;
}

// Insanity for the bot from the fifth round on, in a window or not, without vsync.
bool StartInsanityRoundFive(app::Session& session, bool window, int w, int h, benchmark::State& state) {
  if (window) {
    if (gUserVideoDriver.empty() || gUserVideoDriver == "dummy") {
      state.SkipWithError("needs a display: run under xvfb-run with SDL_VIDEODRIVER=x11");
      return false;
    }
    setenv("SDL_VIDEODRIVER", gUserVideoDriver.c_str(), 1);
  } else {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  setenv("ALSOFT_DRIVERS", "null", 0);
  const auto profile = std::filesystem::temp_directory_path() / "tufton-bench-window-profile";
  eng::UserPaths::SetProfileDir(profile.string());
  eng::Settings::Open(eng::UserPaths::SettingsFile());
  eng::Log::SetQuiet(true);
  session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  session.seed = 3;
  session.mode = app::StartMode::Insanity;
  session.autoplay = true;
  session.headless = !window;
  session.fixedStep = true;
  session.draw = false;
  eng::BackendConfig config;
  config.width = w;
  config.height = h;
  config.vsync = false;
  std::string error;
  if (!session.Start(config, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain();
  auto& ramp = spawner->insanityRampEncounters;
  ramp.erase(ramp.begin(), ramp.begin() + std::min<size_t>(4, ramp.size()));
  // Half a minute of play untimed: the first wave is out and the art it needs is drawn.
  for (int i = 0; i < 1800 && SheepAlive(); ++i) session.Frame();
  session.draw = true;
  for (int i = 0; i < 60 && SheepAlive(); ++i) session.Frame();
  return SheepAlive();
}

// The area of a triangle inside a rectangle (Sutherland-Hodgman, then the shoelace).
double AreaInside(const eng::Vec2 (&tri)[3], float x0, float y0, float x1, float y1) {
  std::vector<eng::Vec2> poly(tri, tri + 3), next;
  auto clip = [&](auto inside, auto cross) {
    next.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const eng::Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) next.push_back(a);
      if (ia != ib) next.push_back(cross(a, b));
    }
    poly.swap(next);
  };
  auto atX = [](float x) {
    return [x](eng::Vec2 a, eng::Vec2 b) { return eng::Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto atY = [](float y) {
    return [y](eng::Vec2 a, eng::Vec2 b) { return eng::Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  clip([&](eng::Vec2 p) { return p.x >= x0; }, atX(x0));
  clip([&](eng::Vec2 p) { return p.x <= x1; }, atX(x1));
  clip([&](eng::Vec2 p) { return p.y >= y0; }, atY(y0));
  clip([&](eng::Vec2 p) { return p.y <= y1; }, atY(y1));
  double twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const eng::Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::abs(twice) / 2;
}

// Pixels the draw list covers per frame at 1280x720: every triangle's area on screen and in
// its clip, so overlapping layers count as often as they are drawn (every one is blended).
// Also as screens (the frame's area), and how much of it is drawn adding light.
void BM_FragmentsPerFrame720p(benchmark::State& state) {
  app::Session session;
  if (!StartInsanityRoundFive(session, false, 1280, 720, state)) {
    if (!state.error_occurred()) state.SkipWithError("the sheep died before the fifth round's play");
    return;
  }
  eng::DrawList list;
  double covered = 0, additive = 0;
  int frames = 0;
  for (auto _ : state) {
    if (!SheepAlive()) break;
    session.Frame();
    list.Clear();
    eng::SceneRenderer::Build(session.scene(), session.textures(), session.scene().screenSize(), list);
    const auto& v = list.Vertices();
    const auto& idx = list.Indices();
    for (const eng::DrawCommand& c : list.Commands()) {
      float x0 = 0, y0 = 0, x1 = 1280, y1 = 720;
      if (c.hasClip) {
        x0 = std::max(x0, c.clip.x), y0 = std::max(y0, c.clip.y);
        x1 = std::min(x1, c.clip.x + c.clip.w), y1 = std::min(y1, c.clip.y + c.clip.h);
      }
      if (x1 <= x0 || y1 <= y0) continue;
      double area = 0;
      for (uint32_t i = 0; i + 2 < c.indexCount; i += 3) {
        const eng::Vec2 tri[3] = {v[c.firstVertex + idx[c.firstIndex + i]].pos, v[c.firstVertex + idx[c.firstIndex + i + 1]].pos,
                                  v[c.firstVertex + idx[c.firstIndex + i + 2]].pos};
        area += AreaInside(tri, x0, y0, x1, y1);
      }
      covered += area;
      if (c.blend == eng::BlendMode::Additive) additive += area;
    }
    ++frames;
  }
  if (frames == 0) {
    state.SkipWithError("no frame of play");
  } else {
    state.counters["fragments_M"] = covered / frames / 1e6;
    state.counters["screens"] = covered / frames / (1280.0 * 720.0);
    state.counters["additive_screens"] = additive / frames / (1280.0 * 720.0);
    state.counters["frames"] = frames;
  }
  session.Stop();
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_FragmentsPerFrame720p)->Iterations(600)->Unit(benchmark::kMillisecond);

// The anchor: a blank 1920x1080 window's clear and present, no vsync, on the same driver.
void BM_BlankWindowPresent1080p(benchmark::State& state) {
  if (gUserVideoDriver.empty() || gUserVideoDriver == "dummy") {
    state.SkipWithError("needs a display: run under xvfb-run with SDL_VIDEODRIVER=x11");
    return;
  }
  setenv("SDL_VIDEODRIVER", gUserVideoDriver.c_str(), 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window* window = SDL_CreateWindow("blank", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1920, 1080, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(renderer, 40, 60, 90, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    times.push_back(s);
  }
  std::sort(times.begin(), times.end());
  gBlankPresentSeconds = times[times.size() / 2];
  state.counters["median_ms"] = 1e3 * gBlankPresentSeconds;
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BlankWindowPresent1080p)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// A whole frame (rules, draw list, the driver's drawing and present) in a 1920x1080 window.
void BM_InsanityFrameInWindow1080p(benchmark::State& state) {
  app::Session session;
  if (!StartInsanityRoundFive(session, true, 1920, 1080, state)) {
    if (!state.error_occurred()) state.SkipWithError("the sheep died before the fifth round's play");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    if (!SheepAlive()) break;
    const auto t0 = std::chrono::steady_clock::now();
    session.Frame();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    times.push_back(s);
  }
  if (times.empty()) {
    state.SkipWithError("no frame of play");
  } else {
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["median_ms"] = 1e3 * median;
    state.counters["p99_ms"] = 1e3 * times[static_cast<size_t>(0.99 * static_cast<double>(times.size() - 1))];
    if (gBlankPresentSeconds > 0) state.counters["x_blank_present"] = median / gBlankPresentSeconds;
    state.counters["frames"] = static_cast<double>(times.size());
  }
  session.Stop();
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_InsanityFrameInWindow1080p)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
