/*
 * Checks what a panel does to the widgets under it: its alpha multiplies theirs, its depth orders
 * them as a group, and its clip rectangle ends up in the draw command. Each test builds panels and
 * sprites, runs a frame and has the renderer fill a draw list. That list belongs to the fixture,
 * so a test can still read the commands after DrawnAlphas returns.
 */
#include "UITestScene.h"

#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/UIPanel.h"

using namespace eng;

namespace {
struct UIPanelTest : UITestScene {
  TextureStore store;
  DrawList list;
  // Draws the frame and returns the alpha of each drawn quad, in drawing order.
  std::vector<float> DrawnAlphas() {
    // The list is used again by each call, and quads of an earlier drawing must not be counted.
    list.Clear();
    SceneRenderer::Build(scene, store, scene.screenSize(), list);
    std::vector<float> out;
    // Four vertices make a quad, and the alpha of the first one stands for the whole quad.
    for (size_t i = 0; i < list.Vertices().size(); i += 4) out.push_back(list.Vertices()[i].color.a);
    return out;
  }
};
}  // namespace

TEST_F(UIPanelTest, PanelAlphaMultipliesEveryWidgetUnderIt) {
  GameObject* outer = scene.CreateObject("Outer", root);
  auto* outerPanel = outer->AddBehaviour<UIPanel>();
  outerPanel->alpha = 0.5f;
  GameObject* inner = scene.CreateObject("Inner", outer);
  inner->AddBehaviour<UIPanel>()->alpha = 0.5f;
  GameObject* deep = Widget("Deep", {0, 0}, {10, 10}, 0, inner);
  deep->GetBehaviour<UISprite>()->alpha = 0.8f;
  GameObject* shallow = Widget("Shallow", {50, 0}, {10, 10}, 0, outer);
  shallow->GetBehaviour<UISprite>()->color = {1, 1, 1, 0.5f};
  Frame();
  // Both panels count for the deep sprite: 0.5 * 0.5 * 0.8 = 0.2. The shallow one has its alpha in
  // the colour instead and is under the outer panel alone: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(deep->GetBehaviour<UISprite>()->FinalAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(shallow->GetBehaviour<UISprite>()->FinalAlpha(), 0.25f);

  // What is drawn carries it, and a panel faded out draws nothing at all.
  auto alphas = DrawnAlphas();
  // Draw order does not matter here, so the values are sorted to make the comparison independent
  // of it.
  std::sort(alphas.begin(), alphas.end());
  EXPECT_EQ(alphas.size(), 2u);
  EXPECT_FLOAT_EQ(alphas[0], 0.2f);
  EXPECT_FLOAT_EQ(alphas[1], 0.25f);
  outerPanel->alpha = 0;
  Frame();
  EXPECT_TRUE(DrawnAlphas().empty());
}

TEST_F(UIPanelTest, DepthOrdersWidgetsWithinAPanelAndPanelsAsGroups) {
  // Alphas tell the quads apart: the draw order must be back (0.1) to front (0.4).
  GameObject* front = scene.CreateObject("Front", root);
  front->AddBehaviour<UIPanel>()->depth = 2;
  GameObject* back = scene.CreateObject("Back", root);
  back->AddBehaviour<UIPanel>()->depth = 1;
  // The widget depths go against the panel order on purpose: if they were compared across panels,
  // FrontLow at -50 would be drawn first and BackHigh at 90 last.
  Widget("FrontLow", {0, 0}, {10, 10}, -50, front)->GetBehaviour<UISprite>()->alpha = 0.3f;
  Widget("BackHigh", {0, 0}, {10, 10}, 90, back)->GetBehaviour<UISprite>()->alpha = 0.2f;
  Widget("FrontHigh", {0, 0}, {10, 10}, 7, front)->GetBehaviour<UISprite>()->alpha = 0.4f;
  Widget("BackLow", {0, 0}, {10, 10}, 3, back)->GetBehaviour<UISprite>()->alpha = 0.1f;
  Frame();
  const auto alphas = DrawnAlphas();
  ASSERT_EQ(alphas.size(), 4u);
  EXPECT_FLOAT_EQ(alphas[0], 0.1f);
  EXPECT_FLOAT_EQ(alphas[1], 0.2f);
  EXPECT_FLOAT_EQ(alphas[2], 0.3f);
  EXPECT_FLOAT_EQ(alphas[3], 0.4f);
}

TEST_F(UIPanelTest, AClippingPanelClipsItsWidgetsOnScreen) {
  GameObject* p = scene.CreateObject("Clip", root);
  p->SetLocalPosition({100, 0, 0});
  auto* panel = p->AddBehaviour<UIPanel>();
  panel->clipping = true;
  panel->clipSize = {40, 20};
  Widget("W", {0, 0}, {100, 100}, 0, p);
  Frame();
  // Called to fill the list; the alphas are not needed.
  DrawnAlphas();
  ASSERT_EQ(list.Commands().size(), 1u);
  const DrawCommand& c = list.Commands()[0];
  ASSERT_TRUE(c.hasClip);
  // The origin is at (640, 360) on screen and the panel 100 to the right of it. The 40 by 20 clip
  // is centred on the panel, so it starts at x = 720 and y = 350.
  EXPECT_FLOAT_EQ(c.clip.x, 640 + 100 - 20);
  EXPECT_FLOAT_EQ(c.clip.y, 360 - 10);
  EXPECT_FLOAT_EQ(c.clip.w, 40);
  EXPECT_FLOAT_EQ(c.clip.h, 20);
}
