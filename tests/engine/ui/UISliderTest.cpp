/*
 * Checks how a slider turns a number or a drag into a value. Either way the value is clamped to 0
 * to 1 and snapped to a stop, the fill and the thumb follow it, and the listeners hear of it when
 * it has changed. Snapping is tried on a bare slider, the rest on one with a track, a fill and a
 * thumb in the test scene.
 */
#include "UITestScene.h"

#include "engine/ui/UISlider.h"

using namespace eng;

TEST(UISliderSnap, ValuesSnapToStepsAndClamp) {
  // n steps leave n - 1 equal gaps. Five steps put stops at 0.5 and 0.75, so 0.6 goes to 0.5. With
  // 0 or 1 steps nothing snaps, but 7 is still clamped to 1.
  struct Case {
    int steps;
    float in, out;
  } cases[] = {
      {3, 0.2f, 0.0f}, {3, 0.3f, 0.5f}, {3, 0.74f, 0.5f}, {3, 0.8f, 1.0f}, {5, 0.6f, 0.5f},
      {0, 0.37f, 0.37f}, {1, 0.37f, 0.37f}, {3, -2.0f, 0.0f}, {0, 7.0f, 1.0f},
  };
  for (const Case& c : cases) {
    UISlider s;
    s.numberOfSteps = c.steps;
    EXPECT_FLOAT_EQ(s.Snap(c.in), c.out) << c.steps << " steps, " << c.in;
  }
}

namespace {
struct UISliderTest : UITestScene {
  UISlider* slider = nullptr;
  UISprite* fill = nullptr;
  GameObject* thumb = nullptr;
  std::vector<float> changes;

  void SetUp() override {
    UITestScene::SetUp();
    // A track 200 units wide centred on the origin, a filled bar over it, and a thumb.
    GameObject* g = Button("Slider", {0, 0}, {200, 20});
    GameObject* bar = Widget("Fill", {0, 0}, {200, 20}, 1, g);
    fill = bar->GetBehaviour<UISprite>();
    fill->spriteType = UISprite::Type::Filled;
    thumb = scene.CreateObject("Thumb", g);
    slider = g->AddBehaviour<UISlider>();
    slider->numberOfSteps = 3;
    slider->value = 0;
    slider->foreground = Ref<UIWidget>(fill);
    slider->thumb = Ref<GameObject>(thumb);
    slider->onChange.push_back([this](float v) { changes.push_back(v); });
    Frame();
  }
};
}  // namespace

TEST_F(UISliderTest, SettingFromCodeRaisesOnChangeOnlyOnAChange) {
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(0.6f);  // snaps to the same stop
  slider->SetValue(1.0f);
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
  // The track runs from x = -100 to 100, so the full value puts the thumb at 100.
  EXPECT_FLOAT_EQ(thumb->position().x, 100.0f);
}

TEST_F(UISliderTest, DraggingMovesTheValueStopByStop) {
  Frame([&] { Input::PointerDown(0, Screen(90, 0)); });  // 95% along: the last stop
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
  Frame([&] { Input::PointerMove(0, Screen(10, 0)); });  // 55%: the middle stop
  EXPECT_FLOAT_EQ(slider->value, 0.5f);
  // Off the track the drag keeps working, clamped at the end.
  Frame([&] { Input::PointerMove(0, Screen(-400, 80)); });
  // The release comes at the position of the last move, so it adds no further change.
  Frame([&] { Input::PointerUp(0, Screen(-400, 80)); });
  EXPECT_FLOAT_EQ(slider->value, 0.0f);
  EXPECT_EQ(changes, (std::vector<float>{1.0f, 0.5f, 0.0f}));
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
  EXPECT_FLOAT_EQ(thumb->position().x, -100.0f);
}
