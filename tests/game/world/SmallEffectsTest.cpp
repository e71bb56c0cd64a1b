#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/FlipSprite.h"
#include "game/world/OpacityInterpolation.h"

// The pulse follows its curve and repeats each period from a random starting phase; random
// flips mirror some sprites and leave the others.
TEST(SmallEffects, OpacityPulseRepeatsAndFlipsMirrorSomeSprites) {
  eng::Scene scene;
  scene.MakeCurrent();
  eng::Random::Seed(11);
  eng::GameObject* g = scene.CreateObject("Glint");
  g->SetActive(false);
  auto* sprite = g->AddBehaviour<eng::SpriteRenderer>();
  auto* pulse = g->AddBehaviour<game::OpacityInterpolation>();
  pulse->period = 0;  // becomes one second
  pulse->opacityCurve = eng::Curve::WithZeroTangents({{0, 0}, {0.5f, 1}, {1, 0}});
  g->SetActive(true);
  float lo = 1, hi = 0;
  for (int i = 0; i < 240; ++i) {  // four periods
    eng::RunFrame(scene, 1 / 60.0);
    lo = std::min(lo, sprite->opacity);
    hi = std::max(hi, sprite->opacity);
  }
  EXPECT_EQ(pulse->period, 1);
  EXPECT_LT(lo, 0.05f);
  EXPECT_GT(hi, 0.95f);

  int flipped = 0;
  for (int i = 0; i < 40; ++i) {
    eng::GameObject* p = scene.CreateObject("Prop");
    p->SetActive(false);
    auto* s = p->AddBehaviour<eng::SpriteRenderer>();
    p->AddBehaviour<game::FlipSprite>();
    p->SetActive(true);
    flipped += s->flipX ? 1 : 0;
  }
  EXPECT_GT(flipped, 5);
  EXPECT_LT(flipped, 35);
}
