// Pausing a run on the real scene: the dead cannot pause, a second Back during a transition
// is ignored, and the main menu from a paused run brings nothing of the run back.
#include "engine/render/Camera.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/frame/PennerTween.h"
#include "game/frame/FadeController.h"
#include "game/ui/PauseController.h"
#include "game/ui/UIButtonDelegate.h"
#include "game/world/BackgroundManager.h"
#include "game/world/CameraShake.h"
#include "game/ui/NextRoundController.h"
#include "engine/core/Application.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

// Treats pausing as a process of many frames: Escape starts it, the HUD slides out, and only then
// does the menu show. The tests therefore wait for the controller to leave its transition before
// they read the pause state, the menu and the panels. A listener counts the state changes, which
// shows whether an extra or refused key press had any effect.
struct Pause : RunSession {
  game::PauseController* Controller() { return game::GameRoot::PausePanel(); }
  bool MenuShown() { return Find("PanelPause/PausedAnchors")->activeSelf(); }
  int events = 0;
  // Called after StartRun, so only changes from the test's own key presses count. Pausing and
  // unpausing each add one.
  void Listen() {
    Controller()->SubscribePauseStateChange([this](bool) { ++events; });
  }
};

TEST_F(Pause, ADeadSheepCannotPause) {
  StartRun(eGameStateType::Challenge);
  Listen();
  Sheep()->health()->number = 0;
  Press(eng::KeyEscape);
  // Gives a pause that had wrongly begun the time to show itself in one of the checks below.
  Frames(30);
  EXPECT_FALSE(game::TimeManager::Paused());
  EXPECT_FALSE(Controller()->isTransitioningToPause());
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(events, 0);
}

TEST_F(Pause, ASecondBackWhileTheFirstIsUnderWayIsIgnored) {
  StartRun(eGameStateType::Challenge);
  Listen();
  Press(eng::KeyEscape);
  ASSERT_TRUE(Controller()->isTransitioningToPause()) << "the HUD slides out before the menu shows";
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return !Controller()->isTransitioningToPause(); }, 300))
      << "the HUD's slides must run on real time, or they freeze with the game and the pause never completes";
  EXPECT_TRUE(game::TimeManager::Paused());
  EXPECT_TRUE(MenuShown());
  // A single event shows that the second Escape neither started another pause nor turned the first
  // one back.
  EXPECT_EQ(events, 1);

  Press(eng::KeyEscape);  // now it unpauses
  ASSERT_TRUE(Until([&] { return !Controller()->isTransitioningToPause(); }, 300));
  EXPECT_FALSE(game::TimeManager::Paused());
  EXPECT_FALSE(MenuShown());
  EXPECT_EQ(events, 2);
}

TEST_F(Pause, MainMenuFromAPausedInsanityRunUnpausesWithoutTheHUD) {
  StartRun(eGameStateType::Insanity);
  EXPECT_EQ(game::PennerTween::timeScale(), 2);
  Press(eng::KeyEscape);  // ignored while the run's own background fades in
  ASSERT_TRUE(Until([&] { return !game::BackgroundManager::Main()->holdsGameTime; }, 120));
  EXPECT_FALSE(game::TimeManager::Paused());
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return MenuShown() && !Controller()->isTransitioningToPause(); }, 300))
      << "the HUD's slides must run on real time, or they freeze with the game and the pause never completes";
  game::UIButtonDelegate* mainMenu = Controller()->mainMenuButton.get();
  ASSERT_NE(mainMenu, nullptr);
  mainMenu->OnClick();
  Frames(1);  // the click is a command: the next step takes it
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::MainMenu}));
  EXPECT_FALSE(game::TimeManager::Paused());
  EXPECT_EQ(game::PennerTween::timeScale(), 1) << "the menu sets tweens back to normal speed";
  EXPECT_EQ(Sheep()->scores().Score(), 0);
  Frames(60);
  EXPECT_FALSE(Find("PanelPlay")->activeSelf()) << "the HUD does not come back over the menu";
  EXPECT_FALSE(Find("PanelPause")->activeSelf());
  EXPECT_TRUE(Find("PanelMainMenu")->activeSelf());
}

}  // namespace

namespace {

TEST_F(Pause, TheDimmingCoversTheWindowAfterAResizeWhilePaused) {
  StartRun(eGameStateType::Challenge);
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return MenuShown() && !Controller()->isTransitioningToPause(); }, 300));
  game::FadeController* fade = game::FadeController::Main();
  ASSERT_NE(fade, nullptr);
  auto* root = session.scene().Find("/UI Root")->GetBehaviour<eng::UIRoot>();
  ASSERT_NE(root, nullptr);
  // One very wide and one tall window, so that the dimming has to grow in either direction.
  for (eng::Vec2 window : {eng::Vec2{2560, 720}, eng::Vec2{720, 1280}}) {
    session.scene().SetScreenSize(window);  // what the frame sets after a resize
    Frames(2);
    SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
    // The sprite is measured against the root's active size, read after the resize, and not
    // against the window's pixels. It may be larger, but not smaller.
    EXPECT_GE(fade->sprite->size.x, root->activeWidth());
    EXPECT_GE(fade->sprite->size.y, root->activeHeight());
    // A sprite of the right size would prove nothing if it had faded out.
    EXPECT_GT(fade->currentOpacity(), 0.1f);
  }
}

}  // namespace

namespace {

// A shake under way when the game pauses stands still behind the pause menu and goes on
// where it was afterwards, ending at rest.
TEST_F(Pause, ACameraShakeStandsStillWhilePausedAndEndsAfterwards) {
  StartRun(eGameStateType::Challenge);
  game::CameraShake* shake = game::CameraShake::Main();
  ASSERT_NE(shake, nullptr);
  eng::GameObject* cam = shake->gameObject();
  const eng::Vec3 rest = cam->position();
  shake->Begin(0.5f, 14, 300);
  Frames(3);
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return MenuShown() && !Controller()->isTransitioningToPause(); }, 300));
  ASSERT_TRUE(shake->IsShaking()) << "the shake counts game time, which the pause froze";
  const eng::Vec3 held = cam->position();
  for (int i = 0; i < 120; ++i) {
    Step();
    const eng::Vec3 now = cam->position();
    ASSERT_TRUE(now.x == held.x && now.y == held.y && now.z == held.z) << "the camera moved while paused, frame " << i;
  }
  EXPECT_TRUE(shake->IsShaking());
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return !game::TimeManager::Paused(); }, 300));
  ASSERT_TRUE(Until([&] { return !shake->IsShaking(); }, 600)) << "the shake never ended after the pause";
  // Back at rest (the framing may still be gliding by a hair).
  EXPECT_NEAR(cam->position().x, rest.x, 0.5f);
  EXPECT_NEAR(cam->position().y, rest.y, 0.5f);
}

// Losing the window, or being sent to the background, while a background switch holds the
// game is remembered: the game pauses when the switch lets go.
TEST_F(Pause, ASystemPauseDuringABackgroundSwitchPausesWhenTheSwitchEnds) {
  struct Case {
    const char* what;
    bool focusHook;  // the focus hook, else the system pause hook
    bool roundEnd;   // the switch after a round (the pause panel is away), else a run's first
  };
  for (const Case& c : {Case{"focus lost", true, false}, Case{"sent to the background", false, false},
                        Case{"focus lost after a round", true, true}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.roundEnd) {
      StartRun(eGameStateType::Challenge);
      Sheep()->scores().RecordCompletedRound(1);  // the next round brings a new background
      CompleteRound();
      auto* screen = Find("PanelNextRound")->GetBehaviour<game::NextRoundController>();
      ASSERT_TRUE(Until([&] { return !screen->runningIntro; }, 3000));
      ASSERT_TRUE(Click("PanelNextRound/ButtonBar/ButtonHolder/NextRoundButton", "OnClick") ||
                  Click("PanelNextRound", "Exit"));
      ASSERT_TRUE(Until([] { return game::BackgroundManager::Main()->holdsGameTime; }, 300));
      ASSERT_FALSE(Find("PanelPause")->activeSelf());
    } else {
      StartRun(eGameStateType::Insanity);  // the run's own background fades in first
    }
    ASSERT_TRUE(game::BackgroundManager::Main()->holdsGameTime);
    eng::Application::Hooks& app = eng::Application::Of(session.scene());
    if (c.focusHook)
      for (auto& hook : app.onFocus) hook(false);
    else
      for (auto& hook : app.onPause) hook(true);
    ASSERT_TRUE(Until([&] { return !game::BackgroundManager::Main()->holdsGameTime; }, 300));
    EXPECT_TRUE(Until([&] { return MenuShown() && !Controller()->isTransitioningToPause(); }, 300))
        << "the request was dropped and the game runs on";
    EXPECT_TRUE(game::TimeManager::Paused());
    // Coming back does not unpause.
    for (auto& hook : app.onFocus) hook(true);
    Frames(30);
    EXPECT_TRUE(game::TimeManager::Paused());
  }
}

}  // namespace
