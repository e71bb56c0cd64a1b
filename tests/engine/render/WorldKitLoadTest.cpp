#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Frame.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;
using nlohmann::json;

namespace {
struct WorldKitLoadTest : ::testing::Test {
  Scene scene;
  void SetUp() override {
    // Runs for each test in the fixture, so registration is repeated when they share a process.
    RegisterEngineTypes();
    scene.MakeCurrent();
  }
};
}  // namespace

TEST_F(WorldKitLoadTest, AuthoredSpriteClipsMaterialAndEmitterLoadAndCopy) {
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadJson(scene, json::parse(R"({"objects": [{"name": "Wolf", "behaviours": [
    {"type": "SpriteRenderer", "image": "wolf_walk_0", "pivot": [0.5, 0], "blend": "Additive", "flipX": true,
     "material": {"kind": "ColorSweep", "floats": {"_Bot": 0.1}, "colors": {"_PreviousColor": [0, 1, 0]}}},
    {"type": "SpriteAnimation", "defaultClip": "Walk",
     "clips": [{"name": "Walk", "frames": ["wolf_walk_0", "wolf_walk_1"], "fps": 8, "wrap": "Loop",
                "events": [{"frame": 1, "name": "Bite"}]}]},
    {"type": "ParticleEmitter", "bursts": [{"time": 0, "count": 5}],
     "colorOverLife": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}
  ]}]})"), "data/test.json", error)) << error;
  GameObject* wolf = scene.FindByName("Wolf");
  GameObject* copy = Instantiate(wolf);
  for (GameObject* g : {wolf, copy}) {
    auto* s = g->GetBehaviour<SpriteRenderer>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->blend, AuthoredBlend::Additive);
    EXPECT_EQ(s->material.kind, Material::Kind::ColorSweep);
    EXPECT_FLOAT_EQ(s->material.GetFloat("_Bot"), 0.1f);
    EXPECT_EQ(s->material.GetColor("_PreviousColor"), Color(0, 1, 0, 1));
    auto* a = g->GetBehaviour<SpriteAnimation>();
    ASSERT_TRUE(a && a->FindClip("Walk"));
    EXPECT_EQ(a->FindClip("Walk")->events.size(), 1u);
    EXPECT_EQ(g->GetBehaviour<ParticleEmitter>()->colorOverLife.keys.size(), 2u);
  }
  eng::RunFrame(scene, 0.1);
  EXPECT_TRUE(copy->GetBehaviour<SpriteAnimation>()->IsPlaying("Walk"));  // the default clip
}

// The place combines the field of the behaviour with the path inside it, as in "clips: /0/wrap".
// Key times must not go backwards, so 1 followed by 0 is reported at the second key; a burst
// without a count is refused too.
TEST_F(WorldKitLoadTest, BadAuthoredValuesNameTheFileAndPlace) {
  struct Case {
    const char* behaviour;
    const char* place;
  } cases[] = {
      {R"({"type": "SpriteAnimation", "clips": [{"name": "W", "frames": ["a"], "wrap": "Bounce"}]})", "clips: /0/wrap"},
      {R"({"type": "SpriteRenderer", "material": {"kind": "Glass"}})", "kind"},
      {R"({"type": "SpriteRenderer", "blend": "Multiply"})", "blend"},
      {R"({"type": "ParticleEmitter", "bursts": [{"time": 0}]})", "bursts"},
      {R"({"type": "ObjectAnimation", "clips": [{"name": "L", "keys": [{"time": 1}, {"time": 0}]}]})", "/0/keys/1/time"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The closing text ends, in order, the behaviour list, the object, the object list and the
    // document.
    const std::string doc = std::string(R"({"objects": [{"name": "X", "behaviours": [)") + c.behaviour + "]}]}";
    EXPECT_FALSE(SceneLoader::LoadJson(scene, json::parse(doc), "data/bad.json", error)) << c.behaviour;
    EXPECT_NE(error.find("data/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.place), std::string::npos) << error;
    // The cases share one scene and one object name, so an X left by an earlier case would be
    // found here too.
    EXPECT_EQ(scene.FindByName("X"), nullptr);  // nothing half-loaded
  }
}
