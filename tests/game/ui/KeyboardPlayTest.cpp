// Every screen by keys alone on the real scene: the focus walks the buttons, Return and
// Space press them, Escape goes back.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/store/Settings.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UILabel.h"
#include "game/color/ColorMap.h"
#include "game/frame/DailyChallenge.h"
#include "game/combat/Beam.h"
#include "game/items/InventoryButtonController.h"
#include "game/combat/ItemBase.h"
#include "game/ui/ColorMarks.h"
#include "game/ui/ControlsHint.h"
#include "game/ui/HUDController.h"
#include "tests/game/flow/RunSession.h"
#include "tests/support/TempPath.h"

using namespace testrun;

namespace {

// Plays the menus, the pause panel and the end-of-run panels with key presses alone, then judges
// the outcome by the game state stack and by the name of the focused object. Most key lists go
// through Keys_, which lets the focus settle after each press, since the next key acts on whatever
// is focused by then. The front-end cases are table rows that start from the main menu, reached by
// FromTitle. Each session opens its settings from an emptied temporary file, so a switch saved by
// one case cannot reach the next.
struct Keys : RunSession {
  void SetUp() override {
    const auto file = TestTempPath("keyboard-play-settings.json");
    std::filesystem::remove(file);
    eng::Settings::Open(file.string());
    RunSession::SetUp();
  }
  // The quit flag and the master volume are static and outlive the session: the Quit row sets the
  // first and the sound toggle case brings the second to 0. Both are put back once the session is
  // down.
  void TearDown() override {
    RunSession::TearDown();
    eng::Application::quitRequested = false;
    eng::Audio::SetMasterVolume(1);
  }
  // Gives "parent/name", such as "Buttons/PlayButton", or an empty string when nothing is focused.
  // The focused object must have a parent.
  static std::string Focused() {
    eng::GameObject* g = eng::UIFocus::focused();
    return g ? g->parent()->name() + "/" + g->name() : "";
  }
  // Waits until the focus has stood still for a second (slides are over); with
  // `needFocus`, until it stands on a button.
  void Settle(bool needFocus = false) {
    std::string last;
    // Counts frames in a row with the same focus. Any change sets it back to 0, and with needFocus
    // so does an empty focus. After 900 frames the wait ends without a failure, so callers check
    // the focus or the screen themselves.
    int still = 0;
    // No focus for four seconds: a screen without buttons (play).
    for (int i = 0; i < 900 && still < (last.empty() ? 240 : 60); ++i) {
      Step();
      const std::string now = Focused();
      still = now == last && (!needFocus || !now.empty()) ? still + 1 : 0;
      last = now;
    }
  }
  void Keys_(const std::vector<int>& keys) {
    for (int k : keys) {
      // Shift is held, not pressed: in {Shift, Tab, Tab, Ret} it stays down for both Tabs and for
      // Return.
      if (k == eng::KeyLeftShift) {
        Step([] { eng::Input::KeyDown(eng::KeyLeftShift); });
        continue;
      }
      Press(k);
      Settle();
    }
    // Sent even when the list held no Shift, so no call leaves it down for the next. An empty list
    // therefore still runs this one step.
    Step([] { eng::Input::KeyUp(eng::KeyLeftShift); });
  }
  void FromTitle() {
    Frames(120);
    Press(eng::KeySpace);
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
    // The stack alone does not show that a button has the focus yet, and the key lists count their
    // steps from the first focused button.
    Settle(true);
  }
};

constexpr int Tab = eng::KeyTab, Up = eng::KeyUp, Down = eng::KeyDown, Left = eng::KeyLeft, Right = eng::KeyRight,
              Ret = eng::KeyReturn, Space = eng::KeySpace, Esc = eng::KeyEscape, Shift = eng::KeyLeftShift;

// From the main menu, reached from the title with Space.
struct FrontEndCase {
  const char* what;
  std::vector<int> keys;
  std::function<bool()> reached;
  const char* focusAfter;  // where the focus stands at the end ("" to skip)
};

// Compares the whole stack, so a panel lying over the menu makes it false. The rows that use
// Stack().back() look at the top state only.
bool Is(Kinds k) { return testrun::RunSession::Stack() == k; }
eGameStateType OrMenu(eGameStateType t) {
  // A screen this build lacks brings the menu back.
  return game::GameStateManager::GetTypeFromEnum(t) ? t : eGameStateType::MainMenu;
}

const FrontEndCase kFrontEnd[] = {
    {"FocusStartsOnPlay", {}, [] { return Is({eGameStateType::MainMenu}); }, "Buttons/PlayButton"},
    {"Play", {Ret}, [] { return Is({eGameStateType::ChallengeOptions}); }, "ChallengeTile/Swatch"},
    {"PlayBySpace", {Space}, [] { return Is({eGameStateType::ChallengeOptions}); }, ""},
    {"Challenge", {Ret, Ret}, [] { return Keys::Stack().back() == eGameStateType::Challenge; }, ""},
    {"Easy", {Ret, Left, Ret}, [] { return Keys::Stack().back() == eGameStateType::Easy; }, ""},
    {"Insanity", {Ret, Right, Ret}, [] { return Keys::Stack().back() == eGameStateType::Insanity; }, ""},
    {"Daily", {Ret, Right, Right, Ret},
     [] { return Keys::Stack().back() == eGameStateType::Challenge && game::DailyChallenge::RunIsDaily(); }, ""},
    {"ChallengeIsNotTheDaily", {Ret, Ret},
     [] { return Keys::Stack().back() == eGameStateType::Challenge && !game::DailyChallenge::RunIsDaily(); }, ""},
    {"PickerBackButton", {Ret, Shift, Tab, Tab, Ret}, [] { return Is({eGameStateType::MainMenu}); }, ""},
    {"PickerEscape", {Ret, Esc}, [] { return Is({eGameStateType::MainMenu}); }, ""},
    {"Tutorial", {Down, Ret}, [] { return Is({OrMenu(eGameStateType::HowToPlay)}); }, ""},
    {"Practice", {Down, Down, Ret}, [] { return Is({OrMenu(eGameStateType::Practice)}); }, ""},
    {"Quit", {Down, Down, Down, Ret}, [] { return eng::Application::quitRequested; }, ""},
    {"ArrowsStopAtTheEnds", {Up, Up, Down, Down, Down, Down, Down}, [] { return true; }, "Buttons/QuitButton"},
    {"TabWalksInReadingOrder", {Tab, Tab, Tab, Tab, Tab, Tab}, [] { return true; }, "Social/ScoresButton"},
    {"TabReachesAwardsAboveScores", {Tab, Tab, Tab, Tab}, [] { return true; }, "Social/AwardsButton"},
    {"TabWrapsToTheBackButton", {Tab, Tab, Tab, Tab, Tab, Tab, Tab}, [] { return true; }, "BackRoot/BackButton"},
    {"ColourMarksSwitch", {Tab, Tab, Tab, Tab, Tab, Ret}, [] { return game::ColorMarks::Enabled(); }, "Options/ColorMarksButton"},
    {"MenuBackButton", {Shift, Tab, Tab, Ret}, [] { return Is({eGameStateType::Title}); }, ""},
    {"AboutReadsBeforeTheColumn", {Shift, Tab}, [] { return true; }, "AboutRoot/AboutButton"},
    {"MenuEscape", {Esc}, [] { return Is({eGameStateType::Title}); }, ""},
};

// googletest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const FrontEndCase& c, std::ostream* os) { *os << c.what; }

struct FrontEndKeys : Keys, ::testing::WithParamInterface<FrontEndCase> {};

TEST_P(FrontEndKeys, ReachesItsScreen) {
  const FrontEndCase& c = GetParam();
  FromTitle();
  Keys_(c.keys);
  EXPECT_TRUE(Until(c.reached, 300));
  if (*c.focusAfter) { EXPECT_EQ(Focused(), c.focusAfter); }
}

INSTANTIATE_TEST_SUITE_P(FromTheTitle, FrontEndKeys, ::testing::ValuesIn(kFrontEnd),
                         [](const auto& test) { return std::string(test.param.what); });

struct PauseCase {
  const char* what;
  std::vector<int> keys;
  std::function<bool()> reached;
};

const PauseCase kPausePanel[] = {
    {"Continue", {Ret}, [] { return !game::TimeManager::Paused(); }},
    {"MainMenu", {Down, Ret}, [] { return Keys::Stack() == Kinds{eGameStateType::MainMenu}; }},
    {"ColourMarksSwitch", {Down, Down, Ret}, [] { return game::ColorMarks::Enabled(); }},
    {"SoundToggle", {Tab, Tab, Tab, Ret}, [] { return eng::Audio::MasterVolume() == 0 && eng::Settings::GetInt("Muted") == 1; }},
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.what; }

struct PausePanelKeys : Keys, ::testing::WithParamInterface<PauseCase> {};

TEST_P(PausePanelKeys, ReachWhatTheyPress) {
  const PauseCase& c = GetParam();
  StartRun(eGameStateType::Challenge);
  Press(Esc);
  Settle(true);
  ASSERT_TRUE(game::TimeManager::Paused());
  EXPECT_EQ(Focused(), "PausedAnchors/ContinueButton");
  Keys_(c.keys);
  EXPECT_TRUE(Until(c.reached, 300));
}

INSTANTIATE_TEST_SUITE_P(OnThePausePanel, PausePanelKeys, ::testing::ValuesIn(kPausePanel),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(Keys, RoundCompleteAndNameEntryByKeys) {
  StartRun(eGameStateType::Challenge);
  CompleteRound();
  Settle(true);
  EXPECT_EQ(Focused(), "ButtonHolder/NextRoundButton");
  Keys_({Ret});
  ASSERT_TRUE(Until([this] { return StackIs({eGameStateType::Challenge}); }));

  // The name field has the focus at once, so typing goes there; Space is a character.
  Die();
  Settle(true);
  EXPECT_EQ(Focused(), "Content/NameField");
  Step([] { eng::Input::Text("Ann"); });
  // The key and its character arrive in the same frame. The text "Ann " checked below shows that
  // the space was typed once and that the key pressed no button.
  Step([] {
    eng::Input::KeyDown(eng::KeySpace);
    eng::Input::Text(" ");
  });
  Step([] { eng::Input::KeyUp(eng::KeySpace); });
  Keys_({Down});
  EXPECT_EQ(Find("PanelNameEntry/Content/NameField/Text")->GetBehaviour<eng::UILabel>()->text, "Ann ");
  EXPECT_EQ(Focused(), "Content/PlayAgainButton");
  Keys_({Down, Right});
  EXPECT_EQ(Focused(), "Content/AchievementsButton");
  // The focus is on AchievementsButton after Down and Right, so Up leads from there to the menu
  // button.
  Keys_({Up, Ret});  // the menu button
  EXPECT_TRUE(Until([this] { return StackIs({eGameStateType::MainMenu}); }));
}

}  // namespace

namespace {

// Practice: the swatch grid takes the focus, Return picks the focused colour, and Space
// still fires as in play.
TEST_F(Keys, PracticeGridByKeysWhileSpaceStillFires) {
  // With the stack emptied first, Practice is the only state and no menu lies below it.
  game::GameStateManager::PopAll();
  game::GameStateManager::PushGameState(eGameStateType::Practice);
  Settle(true);
  eng::GameObject* focused = eng::UIFocus::focused();
  ASSERT_NE(focused, nullptr);
  Keys_({Right});
  ASSERT_NE(eng::UIFocus::focused(), focused) << "the arrows walk the grid";
  Press('3');  // red, full
  // Press is used directly because Keys_ would wait at least 60 more frames, by which time the
  // beam may be over.
  Press(Space);
  EXPECT_TRUE(Sheep()->beam->isEnabled()) << "Space fires, it does not press the swatch";
}

}  // namespace

namespace {

// A fire press while the last beam is still shown is kept and fires the moment the beam
// ends, in the colour the sheep shows: the next mix if one was chosen, else the last one
// again (never a stray black beam); after unpausing, the first press fires.
TEST_F(Keys, AFirePressWhileTheBeamIsShownFiresWhenItEnds) {
  struct Case {
    const char* what;
    std::vector<int> during;  // keys pressed while the red beam shows
    eng::Color expected;      // input colour of the second beam
  };
  const Case cases[] = {
      {"next mix chosen first", {'6', Space}, {0, 1, 0, 1}},
      {"same colour again", {Space}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    StartRun(eGameStateType::Challenge);
    Frames(60);
    game::Beam* beam = Sheep()->beam.get();
    Press('3');
    Press(Space);
    ASSERT_TRUE(beam->isEnabled());
    Frames(20);
    for (int k : c.during) Press(k);
    ASSERT_TRUE(beam->isEnabled()) << "still the first beam";
    ASSERT_TRUE(Until([&] { return !beam->isEnabled(); }, 200));
    ASSERT_TRUE(Until([&] { return beam->isEnabled(); }, 3)) << "the kept press was dropped";
    const eng::Color want = game::ColorMap::Instance()->GetRenderColor(c.expected);
    EXPECT_NEAR(beam->color().r, want.r, 1e-3f);
    EXPECT_NEAR(beam->color().g, want.g, 1e-3f);
    EXPECT_NEAR(beam->color().b, want.b, 1e-3f);
  }

  // Out of the pause menu, Space at once: it fires as soon as the game runs again.
  TearDown();
  SetUp();
  StartRun(eGameStateType::Challenge);
  Frames(60);
  Press('3');
  Press(Esc);
  ASSERT_TRUE(Until([] { return game::TimeManager::Paused(); }, 60));
  Frames(60);
  Press(Esc);
  Press(Space);
  ASSERT_TRUE(game::TimeManager::Paused()) << "the HUD is still sliding back";
  ASSERT_TRUE(Until([] { return !game::TimeManager::Paused(); }, 120));
  EXPECT_TRUE(Until([&] { return Sheep()->beam->isEnabled(); }, 2)) << "the first press after the pause was dropped";
}

}  // namespace

namespace {

// Items by keys: Q takes the item lying on the field (the newest when there are several),
// E uses the one held; the focus ring reaches the item slot in play and Return uses it;
// the line at the bottom names both keys.
TEST_F(Keys, QTakesTheLyingItemEUsesItAndTheRingReachesTheSlot) {
  StartRun(eGameStateType::Challenge);
  Frames(2);
  game::InventoryButtonController* slot = game::GameRoot::HUD()->itemButtons.front().get();
  game::ItemBase* older = Spawner()->items().SpawnItem(game::ItemType::Pocketwatch, nullptr);
  game::ItemBase* shield = Spawner()->items().SpawnItem(game::ItemType::Shield, nullptr);
  ASSERT_TRUE(older && shield);
  Frames(10);
  Press('q');
  EXPECT_TRUE(shield->gathered());
  EXPECT_FALSE(older->gathered());
  ASSERT_TRUE(Until([&] { return slot->introDone(); }, 120));
  const std::string hint = Find("PanelPlay/ControlsHint")->GetBehaviour<game::ControlsHint>()->text();
  EXPECT_NE(hint.find("Q TAKES ITEM"), std::string::npos) << hint;
  EXPECT_NE(hint.find("E USES IT"), std::string::npos) << hint;
  Frames(2);
  EXPECT_EQ(eng::UIFocus::focused(), slot->gameObject()) << "the ring reaches the item slot";
  EXPECT_TRUE(eng::UIFocus::ringVisible());
  Press('e');
  EXPECT_TRUE(Sheep()->IsShielded());
  ASSERT_TRUE(Until([&] { return !slot->doingOutro; }, 120));

  // The focus ring's Return uses the slot too; Space still fires.
  game::ItemBase* watch = Spawner()->items().SpawnItem(game::ItemType::Pocketwatch, nullptr);
  Frames(10);
  Press('q');
  ASSERT_TRUE(watch->gathered());
  ASSERT_TRUE(Until([&] { return slot->introDone() && eng::UIFocus::focused() == slot->gameObject(); }, 120));
  Press(Space);
  EXPECT_EQ(Sheep()->inventory().GetItemCount(game::ItemType::Pocketwatch), 1) << "Space fires, it does not use the item";
  Press(Ret);
  EXPECT_TRUE(watch->WasUsed());
  EXPECT_EQ(Sheep()->inventory().GetItemCount(game::ItemType::Pocketwatch), 0);
}

}  // namespace
