#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

// A drawing in layers: the layer follows whatever its leader plays, frame for frame,
// and keeps its last image through a clip it has no drawing for.
TEST(SpriteAnimationLeader, LayersShowTheLeadersClipAndFrame) {
  Scene scene;
  scene.MakeCurrent();
  GameObject* top = scene.CreateObject("Wool");
  auto* topSprite = top->AddBehaviour<SpriteRenderer>();
  auto* lead = top->AddBehaviour<SpriteAnimation>();
  lead->playOnAwake = false;
  lead->clips = {{"Idle", {"w0", "w1"}, 10, WrapMode::Loop, {}}, {"Beam", {"wb0", "wb1", "wb2"}, 10, WrapMode::Once, {}},
                 {"Only", {"wo"}, 10, WrapMode::Loop, {}}};
  GameObject* layer = scene.CreateObject("Face", top);
  auto* layerSprite = layer->AddBehaviour<SpriteRenderer>();
  auto* follow = layer->AddBehaviour<SpriteAnimation>();
  follow->playOnAwake = false;
  follow->clips = {{"Idle", {"f0", "f1"}, 10, WrapMode::Loop, {}}, {"Beam", {"fb0", "fb1", "fb2"}, 10, WrapMode::Once, {}}};
  follow->leader = lead;
  follow->Awake();

  struct Step {
    const char* play;  // nullptr: just step
    int frames;
    const char* wool;
    const char* face;
  };
  const Step steps[] = {
      {"Idle", 0, "w0", "f0"}, {nullptr, 6, "w1", "f1"}, {nullptr, 6, "w0", "f0"},
      {"Beam", 0, "wb0", "fb0"}, {nullptr, 13, "wb2", "fb2"},
      {"Only", 0, "wo", "fb2"},  // no drawing of its own: the face holds its last frame
      {"Idle", 0, "w0", "f0"},
  };
  for (const Step& s : steps) {
    if (s.play) lead->Play(s.play);
    for (int i = 0; i < s.frames; ++i) eng::RunFrame(scene, 1.0 / 60);
    EXPECT_EQ(topSprite->image, s.wool) << (s.play ? s.play : "step");
    EXPECT_EQ(layerSprite->image, s.face) << (s.play ? s.play : "step");
  }
}
