// Fitting the real scene to windows of every shape: the field's whole width shows, the
// interface has room for its authored layout, the scenery covers the screen, and a resize
// re-fits on the next frame.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIRoot.h"
#include "game/ui/ScalingEnforcer.h"
#include "game/world/BackgroundManager.h"
#include "game/world/CameraController.h"
#include "tests/game/flow/RunSession.h"

namespace {

struct Scaling : testrun::RunSession {};

TEST_F(Scaling, EveryWindowShapeShowsTheWholeFieldAndInterface) {
  struct Case {
    const char* name;
    float w, h;
    float halfHeight;
    int uiHeight;
  };
  const Case cases[] = {
      {"16:9", 1280, 720, 427.5f, 720},  {"4:3", 1024, 768, 570, 960},
      {"21:9", 2560, 1080, 320.625f, 720}, {"portrait phone", 720, 1280, 1351.111f, 2275},
  };
  StartRun(game::eGameStateType::Challenge);
  auto* cam = dynamic_cast<eng::Camera*>(game::GameRoot::CameraMainBehaviour());
  ASSERT_TRUE(cam);
  auto* root = eng::UIRoot::Find(nullptr);
  ASSERT_TRUE(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.scene().SetScreenSize({c.w, c.h});
    Frames(2);  // a new shape is fitted on the next frame, at once
    EXPECT_NEAR(cam->orthographicSize, c.halfHeight, 0.01f);
    const eng::Rect seen = cam->VisibleWorldRect();
    EXPECT_NEAR(seen.x, -760, 0.5f);
    EXPECT_NEAR(seen.x + seen.w, 760, 0.5f);
    EXPECT_EQ(root->manualHeight, c.uiHeight);
    EXPECT_GE(root->activeWidth(), 1280 - 1.0f);
    EXPECT_GE(root->activeHeight(), 720.0f);
    // The scenery (backdrop, sky above, ground below) covers whatever the camera sees.
    float top = -1e9f, bottom = 1e9f;
    for (eng::SpriteRenderer* s : game::BackgroundManager::Main()->instantiatedProps->GetBehavioursInChildren<eng::SpriteRenderer>(false)) {
      const eng::Rect b = s->WorldBounds();
      top = std::max(top, b.y + b.h);
      bottom = std::min(bottom, b.y);
    }
    EXPECT_GE(top, seen.y + seen.h);
    EXPECT_LE(bottom, seen.y);
    // The sheep stays in view.
    const eng::Vec3 sheep = Sheep()->gameObject()->position();
    EXPECT_GT(sheep.y - 60, seen.y);
    EXPECT_LT(sheep.y + 120, seen.y + seen.h);
  }
}

}  // namespace
