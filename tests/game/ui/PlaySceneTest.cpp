// The play screen as a player meets it: the real scene and data on the headless backend,
// fingers on the buttons where they are drawn.
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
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
#include "engine/ui/UISprite.h"
#include "game/combat/Beam.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/combat/SheepButtonController.h"
#include "game/frame/GameRoot.h"
#include "game/ui/HUDController.h"
#include "game/ui/MultiplierJuicer.h"
#include "game/ui/PerfectMatchText.h"
#include "game/frame/UIDoubleImageButton.h"
#include "tests/support/LogCapture.h"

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
    session.Stop();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) session.Frame();
  }
  // Where a player sees the object: the centre of its widget, or of its object.
  static eng::Vec2 ScreenOf(eng::GameObject* g) {
    auto* cam = game::GameRoot::UICameraMain();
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
  Step(2);  // the tap is a command, taken at the next step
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

TEST_F(PlayScene, FloatingScoreTextsTakeSuccessiveEndPointsAndGiveThemBack) {
  LogCapture log;
  const auto& ends = hud->scoreEndPoints;
  ASSERT_GE(ends.size(), 3u);
  // Which end point each live text has reached (-1: none).
  auto arrived = [&] {
    std::vector<int> at;
    for (auto* t : session.scene().FindBehaviours<game::PerfectMatchText>()) {
      if (!t->isActiveAndEnabled() || t->text().empty() || t->gameObject()->parent() != game::GameRoot::DynamicUI()) continue;
      int which = -1;
      for (size_t i = 0; i < ends.size(); ++i)
        if ((t->gameObject()->position() - ends[i]->position()).Length() < 0.5f) which = static_cast<int>(i);
      at.push_back(which);
    }
    std::sort(at.begin(), at.end());
    return at;
  };
  for (int i = 0; i < 3; ++i) player->scores().CreateInfoText("+10", {1, 0, 0, 1});
  Step(50);  // posted 0.15 s apart, each flies 0.25 s
  EXPECT_EQ(arrived(), (std::vector<int>{0, 1, 2}));
  Step(120);  // all faded and gone
  EXPECT_TRUE(arrived().empty());
  player->scores().CreateInfoText("+20", {0, 1, 0, 1});
  Step(30);
  EXPECT_EQ(arrived(), (std::vector<int>{0}));  // numbering starts again

  // More at once than there are end points: the extra ones are dropped with a warning.
  Step(120);
  const int spare = 2;
  for (size_t i = 0; i < ends.size() + spare; ++i) player->scores().CreateInfoText("+30", {0, 0, 1, 1});
  Step(static_cast<int>((ends.size() + spare) * 9) + 20);
  EXPECT_EQ(log.Count("Invalid PerfectMatchText spawn count"), spare);
}

// The multiplier's badge holds its highest count with room round it.
TEST_F(PlayScene, TheMultiplierBadgeHoldsItsLongestCountWithRoom) {
  eng::GameObject* badge = session.scene().Find("/UI Root/PanelPlay/ScoreBlock/Multiplier");
  ASSERT_NE(badge, nullptr);
  auto* plate = badge->GetBehaviour<eng::UISprite>();
  auto* label = badge->FindChild("Label")->GetBehaviour<eng::UILabel>();
  ASSERT_TRUE(plate && label);
  label->SetText("x10");
  const eng::Vec2 printed = label->PrintedSize();
  EXPECT_LE(printed.x * label->gameObject()->localScale().x, plate->size.x * 0.7f) << "x10 fills the badge: " << printed.x;
}

// A floating score reads in every wolf colour: its rim stands out from its letters.
TEST_F(PlayScene, FloatingScoresStandOutInLightAndDarkColours) {
  const eng::Color colours[] = {{0.5f, 1, 0.5f, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}, {0, 0, 0.5f, 1}, {0.5f, 0, 0, 1}, {0, 0, 0, 1}};
  for (const eng::Color& c : colours) {
    player->scores().CreateInfoText("+20", c);
    game::PerfectMatchText* text = nullptr;
    for (int i = 0; i < 60 && !text; ++i) {
      ASSERT_TRUE(session.Frame());
      for (auto* t : session.scene().FindBehaviours<game::PerfectMatchText>())
        if (t->isActiveAndEnabled() && t->text() == "+20") text = t;
    }
    ASSERT_NE(text, nullptr);
    auto* label = text->gameObject()->GetBehaviour<eng::UILabel>();
    EXPECT_GE(eng::ContrastRatio(label->color, label->effectColor), 3.0f)
        << c.r << "," << c.g << "," << c.b << " on its rim";
    session.scene().Destroy(text->gameObject());
    ASSERT_TRUE(session.Frame());
  }
}

TEST_F(PlayScene, TheSheepCannotDieWhileItFadesIn) {
  player->show().FadeIn();
  Step();
  ASSERT_TRUE(player->show().IsFadingIn());
  while (player->health()->number > 0) player->TakeDamage(nullptr);
  Step(5);
  EXPECT_TRUE(player->show().IsFadingIn());
  EXPECT_FALSE(player->spriteAnimation->IsPlaying("Death"));
  Step(20);  // 0.33 s in all
  EXPECT_FALSE(player->show().IsFadingIn());
  EXPECT_TRUE(player->spriteAnimation->IsPlaying("Death"));
}

TEST_F(PlayScene, TheScorePulsesWhenItsLeadingDigitChangesAndNegativeScoresShowAtOnce) {
  eng::GameObject* label = hud->scoreLabel->gameObject();
  const float base = label->localScale().x;
  const eng::Color rest = hud->scoreLabel->color;
  // Largest scale and whether the label turned white (the sheep is black) over the next frames.
  auto watch = [&](int frames) {
    float biggest = 0;
    bool white = false;
    for (int i = 0; i < frames; ++i) {
      Step();
      biggest = std::max(biggest, label->localScale().x);
      white = white || hud->scoreLabel->color == eng::Color{1, 1, 1, 1};
    }
    return std::make_pair(biggest, white);
  };
  struct Case {
    int bonus;
    bool pulse;
  } cases[] = {{150, false},   // 0 -> 150: below 100 before
               {60, true},     // 150 -> 210
               {60, false}};   // 210 -> 270
  for (const Case& c : cases) {
    player->SetScoreDirectly(c.bonus);
    const auto [biggest, white] = watch(70);
    if (c.pulse) {
      EXPECT_NEAR(biggest, base * 1.3f, base * 0.05f) << c.bonus;
      EXPECT_TRUE(white) << c.bonus;
    } else {
      EXPECT_FLOAT_EQ(biggest, base) << c.bonus;
    }
    EXPECT_FLOAT_EQ(label->localScale().x, base);
    EXPECT_EQ(hud->scoreLabel->color, rest);
  }
  EXPECT_EQ(ScoreText(), "270");
  hud->UpdateScore(-5);
  EXPECT_EQ(ScoreText(), "-5");
}

TEST_F(PlayScene, TheMultiplierDrivesItsJuicers) {
  eng::GameObject* bg = hud->multiplierBG->gameObject();
  auto* juicer = bg->AddBehaviour<game::MultiplierJuicer>();
  hud->streakBackground = juicer;
  Step();
  const eng::Vec3 original = bg->localScale();
  hud->UpdateMultiplier(3);
  EXPECT_EQ(hud->multiplierLabel->text, "x3");
  Step(30);  // the pop has grown it
  EXPECT_GT(bg->localScale().x, original.x * 1.05f);
  hud->UpdateMultiplier(1);
  EXPECT_EQ(bg->localScale(), original);
  EXPECT_FALSE(hud->multiplierLabel->enabled());
}

TEST_F(PlayScene, EveryMoodOfTheSheepHasASound) {
  struct Mood {
    const char* name;
    std::string clip;
  };
  const Mood moods[] = {{"win", player->winClip},
                        {"scared", player->scaredClip},
                        {"death", player->deathClip},
                        {"relieved", player->relievedClip}};
  for (const Mood& m : moods) {
    SCOPED_TRACE(m.name);
    ASSERT_FALSE(m.clip.empty());
    auto clip = eng::Audio::Clip(m.clip);
    ASSERT_NE(clip, nullptr) << "no sound named " << m.clip;
    EXPECT_GT(clip->Peak(), 0.3f);
    EXPECT_GT(clip->Length(), 0.1f);
    EXPECT_LT(clip->Length(), 1.5f) << "a mood's sound is a short bleat";
  }
}

TEST_F(PlayScene, DigitRowAndKeypadSetTheMixAndAColourTypedWithTheFireKeyFiresThatColour) {
  struct KeyCase {
    int key;
    int component;
    float level;
  };
  // Off first, so each key visibly moves its slider.
  const KeyCase cases[] = {{'3', 0, 1},           {'5', 1, 0.5f},         {'9', 2, 1},           {eng::KeyPad7, 0, 1},
                           {eng::KeyPad4, 0, 0.5f}, {eng::KeyPad1, 0, 0},   {eng::KeyPad8, 1, 1},  {eng::KeyPad5, 1, 0.5f},
                           {eng::KeyPad2, 1, 0},  {eng::KeyPad9, 2, 1},   {eng::KeyPad6, 2, 0.5f}, {eng::KeyPad3, 2, 0}};
  eng::UISlider* sliders[3] = {player->SliderR.get(), player->SliderG.get(), player->SliderB.get()};
  for (const KeyCase& c : cases) {
    sliders[c.component]->SetValue(c.level == 0 ? 1.0f : 0.0f);
    eng::Input::QueueKeyPress(c.key);
    Step(2);
    EXPECT_FLOAT_EQ(sliders[c.component]->value, c.level) << "key " << c.key;
  }

  // Each fire key, pressed in the same frame as a colour key, fires that colour.
  game::Beam* beam = player->beam.get();
  ASSERT_TRUE(beam);
  const int fireKeys[] = {eng::KeySpace, eng::KeyPad0, eng::KeyPadEnter};
  for (int fire : fireKeys) {
    SCOPED_TRACE(fire);
    Step(120);  // the last beam is over and the sheep is black again
    ASSERT_FALSE(beam->isEnabled());
    for (auto* s : sliders) s->SetValue(0);
    Step();
    eng::Input::QueueKeyPress('3');
    eng::Input::QueueKeyPress(fire);
    Step(2);  // both are commands, taken together at the next step
    ASSERT_TRUE(beam->isEnabled());
    const eng::Color red = game::ColorMap::Instance()->GetRenderColor({1, 0, 0, 1});
    EXPECT_EQ(beam->color().r, red.r) << "the beam left in the colour before the key";
    EXPECT_EQ(beam->color().g, red.g);
    EXPECT_EQ(beam->color().b, red.b);
    Step();
  }
}
