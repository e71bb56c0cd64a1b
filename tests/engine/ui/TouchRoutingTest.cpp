/*
 * Checks which collider gets a pointer, and which events it is sent between press and release.
 * Buttons are placed in the shared test scene with a recorder on each, pointer input is fed in
 * through Frame, and the recorded events are compared in order. A press binds the pointer to the
 * collider it landed on, and the later moves and the release are judged against that one. Where no
 * collider is hit, the touch goes to the fall-through listeners instead.
 */
#include "UITestScene.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UIPanel.h"

using namespace eng;
using Log = std::vector<std::string>;

namespace {

struct TouchRoutingTest : UITestScene {
  // Press and release go into separate frames, so the finger is seen down before it lifts.
  void Tap(Vec2 at) {
    Frame([&] { Input::PointerDown(0, at); });
    Frame([&] { Input::PointerUp(0, at); });
  }
};

}  // namespace

TEST_F(TouchRoutingTest, TheTopmostColliderTakesTheTouch) {
  // Overlapping buttons: a higher widget depth wins inside a panel, a higher panel depth
  // wins over any widget depth in a lower panel.
  GameObject* low = Button("Low", {0, 0}, {200, 200}, 1);
  // High covers x from -90 to 110, Low from -100 to 100 and InPanel from -110 to -10. So x = 50
  // hits the first two, and x = -60 hits all three.
  GameObject* high = Button("High", {10, 0}, {200, 200}, 5);
  GameObject* panelObj = scene.CreateObject("Front", root);
  panelObj->AddBehaviour<UIPanel>()->depth = 1;
  // Depth -3 is lower than that of both other buttons, so InPanel can win through its panel's
  // depth alone.
  GameObject* inPanel = Button("InPanel", {-60, 0}, {100, 100}, -3, panelObj);
  auto* lowRec = low->AddBehaviour<UIRecorder>();
  auto* highRec = high->AddBehaviour<UIRecorder>();
  auto* panelRec = inPanel->AddBehaviour<UIRecorder>();

  Tap(Screen(50, 0));  // Low and High overlap here
  EXPECT_EQ(highRec->log, (Log{"Press(1)", "Press(0)", "Click"}));
  EXPECT_TRUE(lowRec->log.empty());

  Tap(Screen(-60, 0));  // all three overlap here
  EXPECT_EQ(panelRec->log, (Log{"Press(1)", "Press(0)", "Click"}));
  // These are still the three events of the first tap: the second one sent High nothing.
  EXPECT_EQ(highRec->log.size(), 3u);
  EXPECT_TRUE(lowRec->log.empty());
}

TEST_F(TouchRoutingTest, ADisabledColliderLetsTheTouchThrough) {
  GameObject* under = Button("Under", {0, 0}, {200, 200}, 0);
  GameObject* over = Button("Over", {0, 0}, {200, 200}, 9);
  auto* underRec = under->AddBehaviour<UIRecorder>();
  auto* overRec = over->AddBehaviour<UIRecorder>();
  // With depth 9 Over would take the tap. Its object stays active, and just the collider is
  // switched off.
  over->GetBehaviour<UICollider>()->SetEnabled(false);
  Tap(Screen(0, 0));
  EXPECT_TRUE(overRec->log.empty());
  EXPECT_EQ(underRec->log, (Log{"Press(1)", "Press(0)", "Click"}));

  // With nothing left under the finger the touch is the world's.
  under->GetBehaviour<UICollider>()->SetEnabled(false);
  std::vector<Vec2> fellThrough;
  UICamera::AddFallthrough(scene, [&](const Touch& t) { fellThrough.push_back(t.position); });
  Frame([&] { Input::PointerDown(3, Screen(0, 0)); });
  EXPECT_FALSE(UICamera::TouchTakenByUI(3));
  EXPECT_FALSE(UICamera::IsPointerOverUI(Screen(0, 0)));
  // The touch is handed on once, with the position at which it went down.
  ASSERT_EQ(fellThrough.size(), 1u);
  EXPECT_EQ(fellThrough[0], Screen(0, 0));
  EXPECT_EQ(underRec->log.size(), 3u);
}

TEST_F(TouchRoutingTest, AClickNeedsPressAndReleaseOnTheSameCollider) {
  GameObject* a = Button("A", {-150, 0}, {100, 100});
  GameObject* b = Button("B", {150, 0}, {100, 100});
  auto* aRec = a->AddBehaviour<UIRecorder>();
  auto* bRec = b->AddBehaviour<UIRecorder>();

  Frame([&] { Input::PointerDown(0, Screen(-150, 0)); });
  EXPECT_TRUE(UICamera::TouchTakenByUI(0));
  EXPECT_EQ(UICamera::PressedObject(0), a);
  // The press stays with A while the finger is over B. A hears that the finger left and later gets
  // the release, but no click, because the finger was not over A at the end.
  Frame([&] { Input::PointerMove(0, Screen(150, 0)); });
  Frame([&] { Input::PointerUp(0, Screen(150, 0)); });
  // A was pressed and released but never clicked; B only saw the finger slide on and off.
  EXPECT_EQ(aRec->log, (Log{"Press(1)", "Transit(0)", "Press(0)"}));
  // Lifting the finger over B ends its stay there, which gives the second Transit.
  EXPECT_EQ(bRec->log, (Log{"Transit(1)", "Transit(0)"}));

  // Sliding off and back before lifting still clicks.
  aRec->log.clear();
  Frame([&] { Input::PointerDown(0, Screen(-150, 0)); });
  // A covers x from -200 to -100 and B from 100 to 200, so x = 0 is in neither. The finger comes
  // back at another point of A, as the click asks for the same collider and not the same spot.
  Frame([&] { Input::PointerMove(0, Screen(0, 0)); });
  Frame([&] { Input::PointerMove(0, Screen(-140, 10)); });
  Frame([&] { Input::PointerUp(0, Screen(-140, 10)); });
  EXPECT_EQ(aRec->log, (Log{"Press(1)", "Transit(0)", "Transit(1)", "Press(0)", "Click"}));
}

TEST_F(TouchRoutingTest, TheMouseHoversAndTouchesRouteIndependently) {
  GameObject* a = Button("A", {-150, 0}, {100, 100});
  GameObject* b = Button("B", {150, 0}, {100, 100});
  auto* aRec = a->AddBehaviour<UIRecorder>();
  auto* bRec = b->AddBehaviour<UIRecorder>();
  // Pointer -1 is the mouse, which hovers without a button held. Fingers are numbered from 0.
  Frame([&] { Input::PointerMove(-1, Screen(-150, 0)); });
  EXPECT_EQ(UICamera::hoveredObject(), a);
  // A finger on B while the mouse rests on A: each goes to its own collider.
  Frame([&] { Input::PointerDown(1, Screen(150, 0)); });
  // Both pointers act in the same frame, the mouse leaving A for empty space as the finger lifts
  // from B. A must log no press and B no hover.
  Frame([&] {
    Input::PointerMove(-1, Screen(400, 0));
    Input::PointerUp(1, Screen(150, 0));
  });
  EXPECT_EQ(aRec->log, (Log{"Hover(1)", "Hover(0)"}));
  EXPECT_EQ(bRec->log, (Log{"Press(1)", "Press(0)", "Click"}));
  EXPECT_EQ(UICamera::hoveredObject(), nullptr);
}

TEST_F(TouchRoutingTest, ADisabledButtonShowsItAndIgnoresClicks) {
  GameObject* g = Button("B", {0, 0}, {100, 100});
  auto* button = g->AddBehaviour<UIButton>();
  // With no fade time, the colour can be compared in the very frame of the press.
  button->duration = 0;
  button->disabledColor = {0.5f, 0.5f, 0.5f, 1};
  button->pressed = {1, 0, 0, 1};
  int clicks = 0;
  button->onClick.push_back([&] { ++clicks; });
  Frame();
  Frame([&] { Input::PointerDown(0, Screen(0, 0)); });
  EXPECT_EQ(g->GetBehaviour<UISprite>()->color, (Color{1, 0, 0, 1}));
  Frame([&] { Input::PointerUp(0, Screen(0, 0)); });
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(g->GetBehaviour<UISprite>()->color, (Color{1, 1, 1, 1}));

  button->SetIsEnabled(false);
  // Disabling the button also disables its collider, so the tap below does not reach it. The
  // disabled colour is there at once, with no frame run in between.
  EXPECT_FALSE(g->GetBehaviour<UICollider>()->enabled());
  EXPECT_EQ(g->GetBehaviour<UISprite>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  Tap(Screen(0, 0));
  EXPECT_EQ(clicks, 1);
}
