// The play screen as a player meets it: the real scene and data on the headless backend,
// fingers on the buttons where they are drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIWidget.h"
#include "game/color/ColorMap.h"
#include "game/combat/Beam.h"
#include "game/combat/Player.h"
#include "game/combat/SheepButtonController.h"
#include "game/frame/GameRoot.h"
#include "game/ui/HUDController.h"
#include "game/ui/UIDoubleImageButton.h"

namespace {

struct PlayScene : ::testing::Test {
  app::Session session;
  game::Player* player = nullptr;
  game::HUDController* hud = nullptr;

  void SetUp() override {
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.headless = true;
    session.seed = 7;
    session.mode = app::StartMode::Challenge;
    std::string error;
    ASSERT_TRUE(session.Start(eng::BackendConfig{}, error)) << error;
    Step(45);  // the button groups have slid in
    player = game::GameRoot::PlayerMain();
    hud = game::GameRoot::HUD();
    ASSERT_TRUE(player && hud);
  }
  void TearDown() override {
    eng::Input::Reset();
    session.Stop();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) session.Frame();
  }
  // Where a player sees the object: the centre of its widget, or of its object.
  static eng::Vec2 ScreenOf(eng::GameObject* g) {
    auto* cam = dynamic_cast<eng::UICamera*>(game::GameRoot::UICameraMainBehaviour());
    eng::Vec3 local{0, 0, 0};
    if (auto* w = g->GetBehaviourInChildren<eng::UIWidget>()) {
      const eng::Rect r = w->LocalRect();
      local = w->gameObject() == g ? eng::Vec3{r.x + r.w / 2, r.y + r.h / 2, 0} : eng::Vec3{0, 0, 0};
    }
    return cam->UIToScreen(g->TransformPoint(local));
  }
  // Fingers go down and up in the next frame, as the machine's touches do.
  void Down(int finger, eng::GameObject* g) { eng::Input::QueuePointerDown(finger, ScreenOf(g)); }
  void Up(int finger, eng::GameObject* g) { eng::Input::QueuePointerUp(finger, ScreenOf(g)); }
  std::string ScoreText() const { return hud->scoreLabel->text; }
};

}  // namespace

TEST_F(PlayScene, NotificationsShowTheirTextAndTheScoreCountsUp) {
  eng::UILabel* note = hud->notificationLabel.get();
  ASSERT_TRUE(note);
  hud->ShowNotification("ROUND 2");
  Step();
  EXPECT_EQ(note->text, "ROUND 2");
  EXPECT_TRUE(note->gameObject()->activeInHierarchy());
  EXPECT_TRUE(note->enabled());
  // Bounce in, hold half a second, fade: gone after two seconds.
  Step(120);
  EXPECT_FALSE(note->gameObject()->activeInHierarchy());
  EXPECT_EQ(ScoreText(), "0");

  // A bonus of 1,500 is counted up over one second, not shown at once.
  player->SetScoreDirectly(1500);
  Step(30);
  std::string shown = ScoreText();
  std::erase(shown, ',');
  const int halfway = std::stoi(shown);
  EXPECT_GT(halfway, 600);
  EXPECT_LT(halfway, 900);
  Step(40);
  EXPECT_EQ(ScoreText(), "1,500");
}

TEST_F(PlayScene, FingersOnTheButtonsMixTheWoolAndATapOnTheSheepFires) {
  eng::GameObject* root = session.scene().Find("/UI Root/PanelPlay/ColorButtons");
  ASSERT_TRUE(root);
  struct Case {
    const char* component;
    const char* level;
    eng::Color expected;
  };
  // Red at full, then green at half on top of it: the sheep mixes without clearing.
  const Case cases[] = {{"ButtonR", "ButtonFull", {1, 0, 0, 1}}, {"ButtonG", "ButtonHalf", {1, 0.5f, 0, 1}}};
  for (const Case& c : cases) {
    eng::GameObject* component = root->FindChild(c.component);
    eng::GameObject* level = root->FindChild(c.level);
    ASSERT_TRUE(component && level);
    Down(1, level);
    Down(2, component);
    Step(2);
    Up(2, component);
    Up(1, level);
    Step(2);
    EXPECT_EQ(player->TrueColor(), c.expected) << c.component << " with " << c.level;
  }
  // The wool, the layer that carries the colour, is drawn in the palette's orange.
  const eng::Color orange = game::ColorMap::Instance()->GetRenderColor({1, 0.5f, 0, 1});
  EXPECT_EQ(player->sprite->color, orange);
  EXPECT_EQ(player->sprite->gameObject()->name(), "Sprite");

  game::Beam* beam = player->beam.get();
  ASSERT_TRUE(beam);
  EXPECT_FALSE(beam->isEnabled());
  eng::GameObject* sheepButton = session.scene().FindBehaviour<game::SheepButtonController>()->gameObject();
  Down(3, sheepButton);
  Step();
  Up(3, sheepButton);
  EXPECT_TRUE(beam->isEnabled());
  EXPECT_EQ(beam->color().r, orange.r);
  EXPECT_EQ(beam->color().g, orange.g);
  // The shot clears the sliders; the sheep keeps its colour while the beam lasts.
  EXPECT_FLOAT_EQ(player->SliderR->value, 0);
  Step(10);
  EXPECT_EQ(player->TrueColor(), (eng::Color{1, 0.5f, 0, 1}));
  EXPECT_TRUE(player->spriteAnimation->IsPlaying("Beam"));
}
