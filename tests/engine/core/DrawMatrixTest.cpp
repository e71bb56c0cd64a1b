#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/ChainPoint.h"
#include "tests/support/TestDraws.h"

using namespace eng;

namespace {
// How large the terms of the chain can get: each level's sums of magnitudes. Rounding in
// any order of the same sums stays within a small multiple of this.
Vec2 ChainBound(const GameObject* g, Vec2 p) {
  for (; g; g = g->parent()) {
    const Vec3 ls = g->localScale(), lp = g->localPosition();
    const float x = std::fabs(p.x * ls.x), y = std::fabs(p.y * ls.y);
    p = {x + y + std::fabs(lp.x), x + y + std::fabs(lp.y)};
  }
  return p;
}
}  // namespace

// The matrix drawing uses follows every change like the cached transform does (a stale one
// would be off by whole units), agrees with the chain to rounding, and at the top of the tree
// rounds exactly as the chain.
TEST(DrawMatrixTest, FollowsTheChainAfterAnyChange) {
  Scene scene;
  Scene::Scope scope(&scene);
  std::vector<GameObject*> objects{scene.CreateObject("root")};
  TestDraws next(11);
  const auto value = [&] { return static_cast<float>(next(2001)) / 10.0f - 100.0f; };
  for (int step = 0; step < 2000; ++step) {
    GameObject* g = objects[next(static_cast<uint32_t>(objects.size()))];
    switch (next(6)) {
      case 0: objects.push_back(scene.CreateObject("o", next(4) ? g : nullptr)); break;
      case 1: g->SetLocalPosition({value(), value(), 0}); break;
      case 2: g->SetLocalRotation(value() * 3); break;
      case 3: g->SetLocalScale({value() / 50, value() / 50, 1}); break;
      case 4: g->SetParent(objects[next(static_cast<uint32_t>(objects.size()))], next(2) == 0); break;
      default: g->SetPosition({value(), value(), 0}); break;
    }
    // Some asks fill only the world cache, some only the matrix, so each is left stale
    // while the other is fresh.
    for (int k = 0; k < 3; ++k) {
      const GameObject* q = objects[next(static_cast<uint32_t>(objects.size()))];
      if (next(3) == 0) {
        (void)q->position();
        continue;
      }
      const Vec2 probe{1.5f, -2.25f};
      const Vec2 drawn = q->DrawMatrix().Apply(probe);
      const Vec3 chain = ChainPoint(q, {probe.x, probe.y, 0});
      if (!q->parent()) {
        ASSERT_EQ(drawn.x, chain.x) << "step " << step;
        ASSERT_EQ(drawn.y, chain.y) << "step " << step;
      }
      const Vec2 bound = ChainBound(q, probe);
      ASSERT_NEAR(drawn.x, chain.x, 1e-5f * bound.x + 1e-30f) << "step " << step;
      ASSERT_NEAR(drawn.y, chain.y, 1e-5f * bound.y + 1e-30f) << "step " << step;
    }
  }
}
