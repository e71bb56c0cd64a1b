// The sheep's colour-change sweep on the real scene.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/GradientEffect.h"
#include "tests/game/flow/RunSession.h"

namespace {

struct Sweep : testrun::RunSession {
  game::GradientEffect* G() { return Sheep()->gameObject()->GetBehaviour<game::GradientEffect>(); }
  eng::Material& M() { return G()->WorldSprite()->material; }
};

// Red starts a sweep that rises over the wool for maxHeight / speed = 0.18 s, drawing the
// old colour above the band; black starts none; at the end the material is plain again.
TEST_F(Sweep, AColourChangeSweepsUpForItsTimeAndBlackDoesNot) {
  StartRun(game::eGameStateType::Challenge);
  ASSERT_TRUE(G());
  ASSERT_TRUE(G()->WorldSprite());
  EXPECT_EQ(M().kind, eng::Material::Kind::ColorWipe);
  EXPECT_EQ(M().space, eng::Material::Space::ScreenPixels);

  Step([] { eng::Input::KeyDown('3'); });  // red full
  Step([] { eng::Input::KeyUp('3'); });
  ASSERT_TRUE(G()->running);
  EXPECT_TRUE(M().SweepActive());
  float lastTop = M().GetFloat("_Top");
  int frames = 1;
  while (G()->running && frames < 60) {
    Step();
    ++frames;
    if (G()->running) {
      EXPECT_GT(M().GetFloat("_Top"), lastTop);  // the band only rises
      EXPECT_GT(M().GetFloat("_Top"), M().GetFloat("_Bot"));
      lastTop = M().GetFloat("_Top");
    }
  }
  EXPECT_NEAR(frames, 11, 1);  // 0.18 s at 60 frames a second
  EXPECT_FALSE(M().SweepActive());
  EXPECT_EQ(M().GetFloat("_Top"), 0);

  Sheep()->Reset(false);  // back to black
  Frames(2);
  EXPECT_FALSE(G()->running);
}

}  // namespace
