// The sheep's swell on a colour change, on the real scene: it stretches up with its colour
// wipe and is back at rest when the wipe ends.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

struct ColorSwell : RunSession {};

TEST_F(ColorSwell, TheSheepStretchesUpOnceWithTheWipeAndComesBackToRest) {
  StartRun(eGameStateType::Challenge);
  Frames(30);
  eng::GameObject* sheep = Sheep()->gameObject();
  const eng::Vec3 rest = Sheep()->startingScale();
  ASSERT_GT(Sheep()->maxScale().y, rest.y * 1.1f) << "the authored swell is too small to see";
  EXPECT_EQ(sheep->localScale(), rest);
  Press('3');  // full red
  float tallest = 0;
  int framesTaller = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    const eng::Vec3 s = sheep->localScale();
    tallest = std::max(tallest, s.y);
    if (s.y > rest.y * 1.01f) ++framesTaller;
    EXPECT_LE(s.y, Sheep()->maxScale().y * 1.001f);
  }
  // Up by most of the authored stretch near the wipe's middle (a frame's step of the wipe
  // falls either side of it), and back again.
  EXPECT_GT(tallest, rest.y + 0.4f * (Sheep()->maxScale().y - rest.y));
  EXPECT_GT(framesTaller, 2);
  EXPECT_EQ(sheep->localScale(), rest);
  // Back to black is not a colour the player chose: no swell.
  Press('1');
  for (int i = 0; i < 20; ++i) {
    Step();
    EXPECT_EQ(sheep->localScale(), rest);
  }
}

}  // namespace
