#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UISlider.h"
#include "game/color/ColorMap.h"
#include "game/combat/Beam.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/TimeManager.h"
#include "game/frame/UIDoubleImageButton.h"
#include "tests/support/LogCapture.h"

using namespace game;

namespace {

// Has no behaviour of its own; it only gives the manager a focused state.
class FightState : public GameStateBase {};

// A sheep with its beam, three stepped sliders and the five buttons, in a running game.
struct SheepTest : ::testing::Test {
  eng::Scene scene;
  // Owned here and handed to the scene as a bare pointer, so it has to last for the whole test.
  std::unique_ptr<ColorMap> palette;
  Player* player = nullptr;
  Beam* beam = nullptr;
  eng::UISlider* sliders[3] = {};
  UIDoubleImageButton* buttons[5] = {};  // R, G, B, Half, Full
  int notified = 0;
  // Puts the class table back when the fixture goes, so FightState does not reach other tests.
  GameStateManager::ClassTableScope classes{false};  // FightState stands in for Challenge

  void SetUp() override {
    scene.MakeCurrent();
    TimeManager::Reset();
    std::string error;
    palette = ColorMap::LoadFile(std::string(TUFTON_SOURCE_DIR) + "/data/palette.json", error);
    ASSERT_TRUE(palette) << error;
    ColorMap::Use(scene, palette.get());

    GameStateManager::RegisterStateClass<FightState>(eGameStateType::Challenge);
    eng::GameObject* mgr = scene.CreateObject("GameStateManager");
    mgr->AddBehaviour<GameStateManager>();
    GameStateManager::PushGameState(mgr->AddBehaviour<FightState>());

    eng::GameObject* ui = scene.CreateObject("PanelPlay");
    for (auto& s : sliders) {
      s = scene.CreateObject("Slider", ui)->AddBehaviour<eng::UISlider>();
      s->numberOfSteps = 3;
      s->SetValue(0);
    }
    for (auto& b : buttons) b = scene.CreateObject("Button", ui)->AddBehaviour<UIDoubleImageButton>();

    eng::GameObject* sheep = scene.CreateObject("Tufton");
    sheep->AddBehaviour<eng::SpriteRenderer>();
    Health* health = sheep->AddBehaviour<Health>();
    health->defaultNumber = health->number = 2;
    eng::GameObject* beamObject = scene.CreateObject("Beam", sheep);
    beamObject->AddBehaviour<eng::SpriteRenderer>();
    beam = beamObject->AddBehaviour<Beam>();
    player = sheep->AddBehaviour<Player>();
    player->beam = beam;
    beam->ownerPlayer = player;
    player->SliderR = sliders[0];
    player->SliderG = sliders[1];
    player->SliderB = sliders[2];
    player->ButtonR = buttons[0];
    player->ButtonG = buttons[1];
    player->ButtonB = buttons[2];
    player->ButtonHalf = buttons[3];
    player->ButtonFull = buttons[4];
    player->SubscribeOnColorChanged([this](eng::Color, eng::Color, eng::Color, eng::Color) { ++notified; });
    Step();
  }
  void TearDown() override {
    GameStateManager::PopAll();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      eng::RunFrame(scene, 1.0 / 60);
      eng::Input::BeginFrame();  // this frame's key-downs and taps end here
    }
  }
  eng::Color Sliders() const { return {sliders[0]->value, sliders[1]->value, sliders[2]->value, 1}; }
};

}  // namespace

TEST_F(SheepTest, EveryInputPathSetsComponentsToTheThreeLevels) {
  // Keys: digit rows per component.
  // The sliders show the choice at once; the wool takes it at the next step, as a command.
  eng::Input::KeyDown('3');
  eng::Input::KeyDown('5');
  Step();
  eng::Input::KeyUp('3');
  eng::Input::KeyUp('5');
  EXPECT_EQ(Sliders(), (eng::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(player->TrueColor(), (eng::Color{0, 0, 0, 1}));
  Step();
  EXPECT_EQ(player->TrueColor(), (eng::Color{1, 0.5f, 0, 1}));

  // Buttons: a component with a level; Full wins over Half.
  buttons[2]->SetIsPressed(true);
  buttons[3]->SetIsPressed(true);
  buttons[4]->SetIsPressed(true);
  Step();
  EXPECT_FLOAT_EQ(sliders[2]->value, 1);
  buttons[2]->SetIsPressed(false);
  buttons[4]->SetIsPressed(false);

  // A level alone changes nothing and brightens the component buttons.
  Step();
  EXPECT_FLOAT_EQ(buttons[0]->Alpha(), 0.8f);
  EXPECT_FLOAT_EQ(buttons[3]->Alpha(), 0.5f);
  EXPECT_EQ(Sliders(), (eng::Color{1, 0.5f, 1, 1}));
  buttons[3]->SetIsPressed(false);

  // A slider dragged between stops lands on a level.
  sliders[1]->value = 0.3f;
  Step(2);
  EXPECT_EQ(player->SliderColor(), (eng::Color{1, 0.5f, 1, 1}));
  sliders[1]->value = 0.2f;
  Step(2);
  EXPECT_EQ(player->SliderColor(), (eng::Color{1, 0, 1, 1}));
}

TEST_F(SheepTest, AFingerLeftDownFromTheMenuIsIgnoredUntilLifted) {
  sliders[0]->SetValue(1);
  Step(2);
  ASSERT_EQ(player->TrueColor(), (eng::Color{1, 0, 0, 1}));
  player->Reset();
  eng::Input::PointerDown(0, {10, 10});
  eng::Input::KeyDown('6');
  Step();
  // The key under the held finger is not read: the wool shows the reset's mix.
  EXPECT_EQ(player->TrueColor(), (eng::Color{0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(sliders[1]->value, 0);
  eng::Input::KeyUp('3');
  eng::Input::PointerUp(0, {10, 10});
  Step(3);
  EXPECT_EQ(player->TrueColor(), (eng::Color{0, 0, 0, 1}));
}

TEST_F(SheepTest, TheSheepHoldsItsColourWhileTheBeamLastsThenFadesToBlack) {
  sliders[0]->SetValue(1);
  Step(2);
  const int before = notified;
  player->FireBeam();
  ASSERT_TRUE(beam->isEnabled());
  player->RecordBeam({}, false, false);  // as the spawner does in the same frame
  EXPECT_EQ(Sliders(), (eng::Color{0, 0, 0, 1}));
  Step(10);
  EXPECT_EQ(player->TrueColor(), (eng::Color{1, 0, 0, 1}));
  Step(static_cast<int>(beam->maintainBeamTime * 60) - 8);
  ASSERT_FALSE(beam->isEnabled());
  EXPECT_TRUE(player->returnToBlack());
  Step(static_cast<int>(player->returnToBlackPeriod * 60) + 2);
  EXPECT_FALSE(player->returnToBlack());
  EXPECT_EQ(player->TrueColor(), (eng::Color{0, 0, 0, 1}));
  EXPECT_EQ(notified, before);  // the fade tells nobody
}

// A beam already on cannot fire again: the press is kept, and when the beam ends the next
// fires at once in the colour the sheep still shows, without fading to black between.
TEST_F(SheepTest, APressWhileTheBeamIsOnIsKeptForItsEnd) {
  sliders[0]->SetValue(1);
  Step(2);
  player->FireBeam();
  player->RecordBeam({}, false, false);
  Step(10);
  player->FireBeam();
  EXPECT_TRUE(beam->isEnabled());
  EXPECT_TRUE(player->firePending());
  int frames = 0;
  while (beam->isEnabled() && frames++ < 200) Step();
  ASSERT_FALSE(beam->isEnabled());
  Step();
  EXPECT_TRUE(beam->isEnabled()) << "the kept press fires as the beam ends";
  EXPECT_FALSE(player->firePending());
  EXPECT_FALSE(player->returnToBlack());
  EXPECT_EQ(player->TrueColor(), (eng::Color{1, 0, 0, 1}));
}

TEST_F(SheepTest, SettingTheSameColourTwiceNotifiesOnce) {
  const int before = notified;
  player->SetTrueColor({0, 1, 0, 1});
  player->SetTrueColor({0, 1, 0, 1});
  EXPECT_EQ(notified, before + 1);
}

TEST_F(SheepTest, StreakBuildsToTheCapAndBreaksOnAMiss) {
  std::vector<Enemy*> one(1, nullptr);
  for (int i = 1; i <= 12; ++i) {
    player->RecordBeam(one, true, true);
    EXPECT_EQ(player->scores().state().streakMultiplier, std::min(10, i + 1)) << i;
  }
  player->RecordBeam({}, false, false);  // nothing on the field: streak untouched
  EXPECT_EQ(player->scores().state().streakMultiplier, 10);
  player->RecordBeam({}, true, true);  // only shot off layers: untouched
  EXPECT_EQ(player->scores().state().streakMultiplier, 10);
  player->RecordBeam({}, true, false);
  EXPECT_EQ(player->scores().state().streakMultiplier, 1);
  EXPECT_FALSE(player->scores().PerfectRoundSoFar());
  EXPECT_EQ(player->scores().BestStreak(), 12);
  EXPECT_EQ(player->scores().state().beamsFired, 15);
}

TEST_F(SheepTest, AnUnshieldedBiteKillsOnlyWhenHealthRunsOut) {
  LogCapture log;
  player->SetShielded(true);
  // The shield takes this bite whole: it is used up and health stays at 2.
  player->TakeDamage(nullptr);
  EXPECT_FALSE(player->IsShielded());
  EXPECT_EQ(player->health()->number, 2);
  player->TakeDamage(nullptr);
  EXPECT_TRUE(log.Contains("Player health = 1"));
  // Fired so that the beam is on when the last bite lands; dying has to switch it off.
  player->FireBeam();
  player->TakeDamage(nullptr);
  EXPECT_EQ(player->health()->number, 0);
  EXPECT_FALSE(beam->isEnabled());
  player->TakeDamage(nullptr);  // already dead: nothing
  EXPECT_EQ(player->health()->number, 0);
  beam->SetEnabled(false, {1, 1, 1, 1});
  player->FireBeam();  // the dead cannot fire
  EXPECT_FALSE(beam->isEnabled());
}
