// Fitting the real scene to windows of every shape: the field's whole width shows, the
// interface has room for its authored layout, the scenery covers the screen, and a resize
// re-fits on the next frame.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UICamera.h"
#include "game/ui/HUDController.h"
#include "game/frame/PennerTween.h"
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
  auto* cam = game::GameRoot::CameraMain();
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

namespace {

// On a phone held upright the play screen's rows leave the thin 16:9 band for the screen's
// top and bottom edges and grow there; hidden, they still slide wholly off the screen; a
// landscape window gets the authored layout back.
TEST_F(Scaling, UprightScreensMoveTheHudToTheEdgesAndGrowIt) {
  struct Case {
    const char* name;
    float w, h;
    bool portrait;
  };
  const Case cases[] = {
      {"portrait phone", 720, 1280, true}, {"3:4 tablet", 768, 1024, true}, {"16:9", 1280, 720, false},
      {"4:3", 1024, 768, false},          {"21:9", 2560, 1080, false},
  };
  StartRun(game::eGameStateType::Challenge);
  auto* ui = Find("UICamera")->GetBehaviour<eng::UICamera>();
  auto* root = eng::UIRoot::Find(nullptr);
  auto* enforcer = session.scene().FindBehaviours<game::ScalingEnforcer>().front();
  ASSERT_TRUE(ui && root && enforcer);
  auto* hud = game::GameRoot::HUD();
  ASSERT_TRUE(hud);
  const char* rows[] = {"PanelPlay/ColorButtons/ButtonR", "PanelPlay/ColorButtons/ButtonHalf", "PanelPlay/ItemGroup/ItemButton",
                        "PanelPlay/ResetGroup/ResetButton", "PanelPlay/ScoreBlock", "PanelPlay/Sliders"};
  const eng::Vec3 authoredR = Find(rows[0])->localPosition();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.scene().SetScreenSize({c.w, c.h});
    hud->StartToShowButtons();
    Frames(60);  // fitted on the next frame; the rows slide in
    EXPECT_EQ(enforcer->InPortrait(), c.portrait);
    const float pixelsPerUnit = c.h / root->activeHeight();
    // The field's band: 16:9 of the screen's width, centred.
    const float bandHalf = c.w * 9 / 16 / 2, mid = c.h / 2;
    for (const char* path : rows) {
      SCOPED_TRACE(path);
      eng::GameObject* g = Find(path);
      const eng::Vec2 at = ui->UIToScreen(g->position());
      EXPECT_GT(at.x, 0);
      EXPECT_LT(at.x, c.w);
      EXPECT_GT(at.y, 0);
      EXPECT_LT(at.y, c.h);
      const float onScreen = g->lossyScale().x * pixelsPerUnit;
      if (c.portrait) {
        // Out of the field's band, and drawn at least half as large again as in the band.
        EXPECT_TRUE(at.y > mid + bandHalf - 40 || at.y < mid - bandHalf) << at.y;
        EXPECT_GT(onScreen, 1.4f * c.w / 1280);
      } else {
        EXPECT_NEAR(g->lossyScale().x, 1, 1e-4f);
      }
    }
    if (!c.portrait) { EXPECT_NEAR(Find(rows[0])->localPosition().x, authoredR.x, 1e-3f); }
    // Hidden, the bottom rows are below the screen and the top rows above it.
    hud->StartToHideButtons();
    Frames(60);
    EXPECT_LT(ui->UIToScreen(Find("PanelPlay/ColorButtons/ButtonHalf")->position()).y + 100 * pixelsPerUnit * 1.5f, 0);
    EXPECT_GT(ui->UIToScreen(Find("PanelPlay/ScoreBlock")->position()).y - 120 * pixelsPerUnit * 1.5f, c.h - 80 * pixelsPerUnit);
  }
}

}  // namespace
