#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/UIAssets.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "game/color/ColorMap.h"
#include "game/ui/ColorSumController.h"
#include "game/ui/LabelBackgroundController.h"
#include "game/ui/SliderLabel.h"
#include "game/ui/TintSlider.h"

using namespace game;

TEST(SliderLabel, PercentagesRoundHalvesToEvenIntoTheFormat) {
  struct Case {
    const char* format;
    float value;
    const char* text;
  };
  // 0.125 and 0.375 are exact in binary, so they give true ties: 12.5 goes down to the even 12 and
  // 37.5 up to the even 38. Rounding halves up would give 13 for the first. Every %c is replaced,
  // while a lone percent sign stays, so "%c%" gives "100%".
  const Case cases[] = {{"Color %c", 0.5f, "Color 50"}, {"Color %c", 0.125f, "Color 12"}, {"Color %c", 0.375f, "Color 38"},
                        {"%c%", 1, "100%"},            {"%c / %c", 0, "0 / 0"},        {"no value", 0.5f, "no value"}};
  for (const Case& c : cases) EXPECT_EQ(SliderLabel::Format(c.format, c.value), c.text) << c.format << " " << c.value;
}

namespace {
struct ReadoutScene : ::testing::Test {
  // Members are destroyed in reverse order, so the scene outlives the store. That is why TearDown
  // has to detach the store from it.
  eng::Scene scene;
  eng::TextureStore store;  // labels measure their text with its fonts
  std::unique_ptr<ColorMap> palette;
  void SetUp() override {
    eng::UIAssets::Of(scene).SetTextures(&store);
    scene.MakeCurrent();
    std::string error;
    palette = ColorMap::LoadFile(std::string(TUFTON_SOURCE_DIR) + "/data/palette.json", error);
    // A fatal failure in SetUp skips the test body, so the tests can use the palette without
    // checking it.
    ASSERT_TRUE(palette) << error;
    ColorMap::Use(scene, palette.get());
  }
  void TearDown() override {
    eng::UIAssets::Of(scene).SetTextures(nullptr);  // its fonts go before the store
  }
  // The name must be in the palette, as the result of the lookup is used unchecked.
  eng::Color Render(const char* name) const { return palette->FindColorPairByName(name)->RenderColor(); }
};
}  // namespace

TEST_F(ReadoutScene, ASliderLabelFollowsItsSlider) {
  eng::GameObject* s = scene.CreateObject("Slider");
  auto* slider = s->AddBehaviour<eng::UISlider>();
  slider->numberOfSteps = 3;
  slider->SetValue(0.5f);
  eng::GameObject* l = scene.CreateObject("Value", s);
  l->AddBehaviour<eng::UILabel>();
  auto* label = l->AddBehaviour<SliderLabel>();
  label->labelFormat = "%c%";
  label->slider = slider;
  label->Awake();
  eng::RunFrame(scene, 1.0 / 60);
  EXPECT_EQ(label->myLabel->text, "50%");
  slider->SetValue(1);
  EXPECT_EQ(label->myLabel->text, "100%");
}

TEST_F(ReadoutScene, ATintSliderPaintsFillAndThumbAndWhitensTheTrack) {
  eng::GameObject* s = scene.CreateObject("SliderG");
  auto* back = scene.CreateObject("TrackBackground", s)->AddBehaviour<eng::UISprite>();
  back->color = {0.2f, 0.2f, 0.2f, 1};
  auto* fill = scene.CreateObject("Foreground", s)->AddBehaviour<eng::UISprite>();
  eng::GameObject* thumb = scene.CreateObject("Thumb", s);
  auto* thumbSprite = thumb->AddBehaviour<eng::UISprite>();
  auto* thumbButton = thumb->AddBehaviour<eng::UIButton>();
  auto* slider = s->AddBehaviour<eng::UISlider>();
  slider->foreground = fill;
  slider->thumb = thumb;
  auto* tint = s->AddBehaviour<TintSlider>();
  tint->sliderColor = {0, 1, 0, 1};
  eng::RunFrame(scene, 1.0 / 60);
  EXPECT_EQ(fill->color, (eng::Color{0, 1, 0, 1}));
  EXPECT_EQ(thumbSprite->color, (eng::Color{0, 1, 0, 1}));
  EXPECT_EQ(back->color, (eng::Color{1, 1, 1, 1}));
  EXPECT_EQ(thumbButton->pressed, (eng::Color{0, 1, 0, 1}));
  EXPECT_EQ(thumbButton->hover, (eng::Color{1, 1, 1, 1}));
  EXPECT_EQ(thumbButton->defaultColor(), (eng::Color{0, 1, 0, 1}));
}

TEST_F(ReadoutScene, TheColourSumFillsSlotsFromTheRightWithDarkHalves) {
  auto* sum = scene.CreateObject("ColorSum")->AddBehaviour<ColorSumController>();
  eng::UISprite* slots[3];
  // Taken by reference so that the array itself is filled. The sprites enter inputColors in the
  // same order, so slot i below is input i of the controller.
  for (auto& s : slots) {
    s = scene.CreateObject("Swatch", sum->gameObject())->AddBehaviour<eng::UISprite>();
    sum->inputColors.emplace_back(s);
  }
  sum->colorSum = scene.CreateObject("Target", sum->gameObject())->AddBehaviour<eng::UISprite>();
  eng::GameObject* common = scene.CreateObject("Common", sum->gameObject());
  eng::GameObject* two = scene.CreateObject("Two", sum->gameObject());
  eng::GameObject* three = scene.CreateObject("Three", sum->gameObject());
  sum->commonRoot = common;
  sum->twoColorRoot = two;
  sum->threeColorRoot = three;

  struct Case {
    eng::Color input;
    const char* slot0;
    const char* slot1;
    const char* slot2;  // nullptr: not written
    bool common, twoUp, threeUp;
  };
  // Components that are zero take no slot. For {1, 0.5, 0} red goes to slot 1 and half green, as
  // Dark Green, to slot 0. White uses all three, with red in slot 2. Blue alone sits in slot 1 and
  // shows none of the three roots.
  const Case cases[] = {
      {{1, 0.5f, 0, 1}, "Dark Green", "Red", nullptr, true, true, false},
      {{1, 1, 1, 1}, "Blue", "Green", "Red", true, false, true},
      {{0, 0, 1, 1}, nullptr, "Blue", nullptr, false, false, false},
  };
  for (const Case& c : cases) {
    // Transparent black stands for "not written". Without the reset, the red that white puts in
    // slot 2 would still be there for the blue row.
    for (auto* s : slots) s->color = {0, 0, 0, 0};
    const ColorPair* pair = palette->FindColorPairByInputColor(c.input);
    ASSERT_TRUE(pair);
    sum->SetTargetColor(*pair);
    const char* want[3] = {c.slot0, c.slot1, c.slot2};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(slots[i]->color, (want[i] ? Render(want[i]) : eng::Color{0, 0, 0, 0})) << pair->name << " slot " << i;
    EXPECT_EQ(sum->colorSum->color, pair->RenderColor());
    EXPECT_EQ(common->activeSelf(), c.common) << pair->name;
    EXPECT_EQ(two->activeSelf(), c.twoUp) << pair->name;
    EXPECT_EQ(three->activeSelf(), c.threeUp) << pair->name;
  }
}

TEST_F(ReadoutScene, ALabelBackgroundWrapsTheTextWithItsMargins) {
  eng::GameObject* root = scene.CreateObject("Note");
  root->SetPosition({100, 50, 0});
  eng::GameObject* l = scene.CreateObject("Label", root);
  auto* label = l->AddBehaviour<eng::UILabel>();
  label->text = "ROUND 1";
  label->pivot = {0, 1};  // the text hangs to the right of and below its point
  auto* bg = scene.CreateObject("LabelBackground", root)->AddBehaviour<eng::UISprite>();
  bg->pivot = {0, 0};
  auto* ctrl = root->AddBehaviour<LabelBackgroundController>();
  ctrl->horizontalMargin = 20;
  ctrl->verticalMargin = 8;
  EXPECT_EQ(bg->pivot, (eng::Vec2{0.5f, 0.5f}));  // centred on creation
  eng::RunFrame(scene, 1.0 / 60);
  const eng::Vec2 text = label->RelativeSize();
  ASSERT_GT(text.x, 50);
  EXPECT_FLOAT_EQ(bg->size.x, text.x + 20);
  EXPECT_FLOAT_EQ(bg->size.y, text.y + 8);
  // Centred on the text's box, whatever the label's pivot.
  EXPECT_FLOAT_EQ(bg->gameObject()->position().x, 100 + text.x / 2);
  EXPECT_FLOAT_EQ(bg->gameObject()->position().y, 50 - text.y / 2);
}
