#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureStore.h"

using namespace eng;

namespace {

// Notes each draw as "renderer@camera" and may change the scene from inside its Draw.
class Recorder : public Renderer {
 public:
  std::string id;
  std::vector<std::string>* log = nullptr;
  std::function<void()> onDraw;
  void Draw(RenderContext& ctx) override {
    log->push_back(id + "@" + ctx.camera.gameObject()->name());
    if (onDraw) std::exchange(onDraw, nullptr)();
  }
};

}  // namespace

// The frame draws the renderers listed when it began: one switched off by an earlier Draw is
// left out of the cameras still to come, one switched on waits for the next frame.
TEST(SceneRendererTest, ADrawThatSwitchesOthersOnOrOffTakesEffectAsTheFrameGoesOn) {
  Scene scene;
  scene.MakeCurrent();
  TextureStore textures;
  std::vector<std::string> log;
  for (const char* name : {"first", "second"}) {
    GameObject* g = scene.CreateObject(name);
    g->AddBehaviour<Camera>()->depth = name[0] == 'f' ? 0 : 1;
  }
  auto make = [&](const char* id, float z, GameObject* parent) {
    GameObject* g = scene.CreateObject(id, parent);
    g->SetLocalPosition({0, 0, z});
    auto* r = g->AddBehaviour<Recorder>();
    r->id = id;
    r->log = &log;
    return r;
  };
  GameObject* holder = scene.CreateObject("holder");
  Recorder* a = make("a", 10, nullptr);  // farthest: drawn first
  make("b", 5, holder);
  Recorder* c = make("c", 1, nullptr);
  c->SetEnabled(false);
  eng::RunFrame(scene, 1 / 60.0);
  a->onDraw = [&] {
    holder->SetActive(false);
    c->SetEnabled(true);
  };
  DrawList list;
  SceneRenderer::Build(scene, textures, {1280, 720}, list);
  EXPECT_EQ(log, (std::vector<std::string>{"a@first", "b@first", "a@second"}));
  log.clear();
  SceneRenderer::Build(scene, textures, {1280, 720}, list);
  EXPECT_EQ(log, (std::vector<std::string>{"a@first", "c@first", "a@second", "c@second"}));
}
