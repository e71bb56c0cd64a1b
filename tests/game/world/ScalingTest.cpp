// Fitting the real scene to windows of every shape: the field's whole width shows, the
// interface has room for its authored layout, the scenery covers the screen, and a resize
// re-fits on the next frame.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UICamera.h"
#include "game/ui/HUDController.h"
#include "game/frame/PennerTween.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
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
// top and bottom edges and grow there, the hints' rings with them; hidden, they still slide wholly off the screen; a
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
    // A hint's ring sits on its button at the button's size, whatever the shape.
    const std::pair<const char*, const char*> rings[] = {{"PanelHowToPlay/Highlights/GreenSpot", "PanelPlay/ColorButtons/ButtonG"},
                                                         {"PanelHowToPlay/Highlights/HalfSpot", "PanelPlay/ColorButtons/ButtonHalf"}};
    Find("PanelHowToPlay")->SetActive(true);  // as when a prompt shows
    for (const auto& [ring, button] : rings) {
      SCOPED_TRACE(ring);
      ASSERT_TRUE(Find(ring)->activeInHierarchy());
      const eng::Vec3 r = Find(ring)->position(), b = Find(button)->position();
      EXPECT_NEAR(r.x, b.x, 1e-3f);
      EXPECT_NEAR(r.y, b.y, 1e-3f);
      EXPECT_NEAR(Find(ring)->lossyScale().x, Find(button)->lossyScale().x, 1e-4f);
    }
    Find("PanelHowToPlay")->SetActive(false);
    if (!c.portrait) { EXPECT_NEAR(Find(rows[0])->localPosition().x, authoredR.x, 1e-3f); }
    // Hidden, the bottom rows are below the screen and the top rows above it.
    hud->StartToHideButtons();
    Frames(60);
    EXPECT_LT(ui->UIToScreen(Find("PanelPlay/ColorButtons/ButtonHalf")->position()).y + 100 * pixelsPerUnit * 1.5f, 0);
    EXPECT_GT(ui->UIToScreen(Find("PanelPlay/ScoreBlock")->position()).y - 120 * pixelsPerUnit * 1.5f, c.h - 80 * pixelsPerUnit);
  }
}

}  // namespace

namespace {

// A phone held sideways (a short screen in CSS pixels, however many pixels it has) gets the
// compact placements: the score's caption and the pause button at readable and touch sizes,
// the mix panel a readout; a desktop window of the same pixels, or a narrower phone, keeps
// the authored look, and leaving the phone's shape brings it back.
TEST_F(Scaling, ASidewaysPhoneGrowsTextAndButtonsToTouchSizesWhateverItsPixels) {
  struct Case {
    const char* name;
    float w, h, pixelsPerCss;
    bool compact;
  };
  const Case cases[] = {
      {"phone sideways", 844, 390, 1, true},        {"the same phone, two pixels a point", 1688, 780, 2, true},
      {"desktop window of those pixels", 1688, 780, 1, false}, {"16:9 phone, too narrow for the grown rows", 667, 375, 1, false},
      {"16:9 desktop", 1280, 720, 1, false},
  };
  StartRun(game::eGameStateType::Challenge);
  auto* root = eng::UIRoot::Find(nullptr);
  auto* enforcer = session.scene().FindBehaviours<game::ScalingEnforcer>().front();
  ASSERT_TRUE(root && enforcer);
  eng::GameObject* caption = Find("PanelPlay/ScoreBlock/Caption");
  eng::GameObject* pause = Find("PanelPause/PauseButton");
  eng::GameObject* slider = Find("PanelPlay/Sliders/SliderR");
  ASSERT_TRUE(caption && pause && slider);
  auto* label = caption->GetBehaviour<eng::UILabel>();
  auto* pauseArt = pause->GetBehaviour<eng::UISprite>();
  auto* sliderTouch = slider->GetBehaviour<eng::UICollider>();
  ASSERT_TRUE(label && pauseArt && sliderTouch);
  const eng::Vec3 authoredPause = pause->localPosition();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.scene().SetScreenSize({c.w, c.h});
    session.scene().SetPixelsPerCss(c.pixelsPerCss);
    Frames(2);
    EXPECT_EQ(enforcer->InCompact(), c.compact);
    const float cssPerUnit = c.h / root->activeHeight() / c.pixelsPerCss;
    const float captionCss = label->PrintedFontSize() * caption->lossyScale().y * cssPerUnit;
    const float pauseCss = pauseArt->size.y * pause->lossyScale().y * cssPerUnit;
    if (c.compact) {
      EXPECT_GE(captionCss, 12);
      EXPECT_GE(pauseCss, 44);
      EXPECT_FALSE(sliderTouch->enabled()) << "the mix panel's rows take touches a finger cannot aim";
    } else {
      EXPECT_NEAR(pause->localPosition().x, authoredPause.x, 1e-3f);
      EXPECT_NEAR(pause->lossyScale().y, 1, 1e-4f);
      EXPECT_TRUE(sliderTouch->enabled());
    }
  }
}

}  // namespace
