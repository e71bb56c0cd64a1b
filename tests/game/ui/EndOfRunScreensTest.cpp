// What the end-of-run screens say and do on the real scene: the Easy panel's two texts,
// the name-entry panel's colour tip, and its leaving buttons pressed more than once.
#include <ostream>

#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/color/ColorMap.h"
#include "game/ui/ArcadeCompleteController.h"
#include "game/ui/ControlsHint.h"
#include "game/flow/NameEntryController.h"
#include "game/ui/SubmitScoreResult.h"
#include "game/ui/UIButtonMessage.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

struct EasyCase {
  const char* name;
  int score;
  const char* text;
  const char* button;
  const char* message;
};

// Parameters show by name in the test log.
void PrintTo(const EasyCase& c, std::ostream* os) { *os << c.name; }

class EasyGameOver : public RunSession, public ::testing::WithParamInterface<EasyCase> {};

TEST_P(EasyGameOver, TextsAndButtonFollowTheScore) {
  const EasyCase c = GetParam();
  EXPECT_EQ(::testing::PrintToString(c), c.name);
  StartRun(eGameStateType::Easy);
  Sheep()->SetScoreDirectly(c.score * 2);  // Easy halves what it is given
  ASSERT_EQ(Sheep()->scores().Score(), c.score);
  Die();
  ASSERT_TRUE(Find("PanelGameOverEasy")->activeSelf());
  EXPECT_FALSE(Find("PanelNameEntry")->activeSelf());
  EXPECT_EQ(Find("PanelGameOverEasy/Content/ScoreLabel")->GetBehaviour<eng::UILabel>()->text, c.text);
  eng::GameObject* button = Find("PanelGameOverEasy/Content/PlayAgainButton");
  EXPECT_EQ(button->GetBehaviourInChildren<eng::UILabel>(true)->text, c.button);
  EXPECT_EQ(button->GetBehaviour<game::UIButtonMessage>()->functionName, c.message);
}

INSTANTIATE_TEST_SUITE_P(Scores, EasyGameOver,
                         ::testing::Values(EasyCase{"ScoreZero", 0, "Good try!\nMaybe play the tutorial?", "TUTORIAL", "PlayTutorial"},
                                           EasyCase{"ScoreOf1234567", 1234567, "You got 1,234,567 points!\nGreat job!", "PLAY AGAIN",
                                                    "PlayAgain"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct TipCase {
  const char* name;
  eng::Color killer;
  // True when at least two of red, green and blue are above zero. {0, 0.5, 0} has one and gets no
  // tip, while {1, 0.5, 0} has two and gets one.
  bool tip;
};

void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class KillerTip : public RunSession, public ::testing::WithParamInterface<TipCase> {};

TEST_P(KillerTip, OnlyAMixedColourGetsATip) {
  const TipCase c = GetParam();
  EXPECT_EQ(::testing::PrintToString(c), c.name);
  StartRun(eGameStateType::Challenge);
  Die(c.killer);
  ASSERT_TRUE(Find("PanelNameEntry")->activeSelf());
  auto* entry = Find("PanelNameEntry")->GetBehaviour<game::NameEntryController>();
  const std::string tip = entry->killerReportLabel->text;
  if (c.tip) {
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with "Tip: ".
    EXPECT_EQ(tip.rfind("Tip: ", 0), 0u) << tip;
    EXPECT_NE(tip.find(" = "), std::string::npos) << tip;
  } else {
    EXPECT_EQ(tip, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Killers, KillerTip,
                         ::testing::Values(TipCase{"Black", {0, 0, 0, 1}, false}, TipCase{"OneComponent", {0, 0.5f, 0, 1}, false},
                                           TipCase{"TwoComponents", {1, 0.5f, 0, 1}, true},
                                           TipCase{"ThreeComponents", {0.5f, 1, 0.5f, 1}, true}),
                         [](const auto& test) { return std::string(test.param.name); });

struct Tips : RunSession {};

TEST_F(Tips, EveryTipFitsThePanelAndIsReadAgainstIt) {
  StartRun(eGameStateType::Challenge);
  Die();
  auto* entry = Find("PanelNameEntry")->GetBehaviour<game::NameEntryController>();
  eng::UILabel* label = entry->killerReportLabel.get();
  auto* plate = Find("PanelNameEntry/Content/Plate")->GetBehaviour<eng::UISprite>();
  ASSERT_TRUE(label && plate);
  const float inside = plate->size.x - plate->borderLeft - plate->borderRight;
  // The panel's lighter end, the hardest place to read a dark colour.
  const eng::Color panel{0x2f / 255.0f, 0x3b / 255.0f, 0x4c / 255.0f, 1};
  int tips = 0;
  for (const game::ColorPair& pair : game::ColorMap::Instance()->colorPairs) {
    entry->UpdateKillerColor(pair.input);
    if (label->text.empty()) continue;
    ++tips;
    EXPECT_LE(label->PrintedSize().x * label->gameObject()->localScale().x, inside) << label->text;
    EXPECT_GE(label->legibleOn.a, 1.0f) << "markup colours are drawn as they are, dark blue on the dark panel";
  }
  EXPECT_GT(tips, 0);
  if (label->legibleOn.a >= 1) {
    EXPECT_LT(std::abs(label->legibleOn.r - panel.r) + std::abs(label->legibleOn.g - panel.g) +
                  std::abs(label->legibleOn.b - panel.b),
              0.05f)
        << "the label is read against the panel's colour";
  }
}

struct NameEntry : RunSession {
  game::NameEntryController* Entry() { return Find("PanelNameEntry")->GetBehaviour<game::NameEntryController>(); }
};

TEST_F(NameEntry, ScoreSentenceGroupsThousands) {
  StartRun(eGameStateType::Challenge);
  // Passed without doubling, unlike in the Easy test, because the sentence in this mode must show
  // the very number given.
  Sheep()->SetScoreDirectly(1234567);
  Die();
  EXPECT_EQ(Entry()->scoreLabel->text, "You got 1,234,567 points!");
}

// The arcade-complete panel writes its numbers as every other screen does.
TEST_F(NameEntry, ArcadeCompleteGroupsThousandsToo) {
  auto* done = Find("PanelArcadeComplete")->GetBehaviour<game::ArcadeCompleteController>();
  ASSERT_NE(done, nullptr);
  done->UpdateScore(2469134, 1234, 12);
  EXPECT_EQ(done->scoreLabel->text, "Score: 2,469,134");
  EXPECT_EQ(done->killsLabel->text, "Kills: 1,234");
}

// The line naming the play keys is for playing: it goes with the death and stays away on
// the end-of-run screens, and comes back with the next run.
TEST_F(NameEntry, ThePlayKeysLineShowsOnlyWhileARoundIsPlayed) {
  auto* hint = Find("PanelPlay/ControlsHint")->GetBehaviour<game::ControlsHint>();
  ASSERT_NE(hint, nullptr);
  StartRun(eGameStateType::Challenge);
  Press('1');  // a key was used: the line names the keys
  EXPECT_FALSE(hint->text().empty());
  Die();
  Frames(2);
  EXPECT_TRUE(hint->text().empty()) << "the death and name entry still show " << hint->text();
  GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::ArcadeComplete)});
  Frames(2);
  EXPECT_TRUE(hint->text().empty()) << "arcade complete still shows " << hint->text();
  GameStateManager::PopGameState();
  Entry()->OnSubmit(game::SubmitScoreResult::PlayAgain);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }));
  Press('1');
  EXPECT_FALSE(hint->text().empty());
}

TEST_F(NameEntry, PlayAgainTwiceOrThenMenuLeavesOnce) {
  StartRun(eGameStateType::Challenge);
  Die();
  // The three calls come with no frame between them, as quick repeated presses might. The first
  // must win, and the later menu request must not replace it.
  Entry()->OnSubmit(game::SubmitScoreResult::PlayAgain);
  Entry()->OnSubmit(game::SubmitScoreResult::PlayAgain);
  Entry()->OnSubmit(game::SubmitScoreResult::MainMenu);
  ASSERT_TRUE(Until([&] { return !GameStateManager::IsActive(eGameStateType::GameOver); }));
  Frames(5);
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::Challenge}));
  // The stack is compared again much later, so that a second request acted on with a delay would
  // show up as an extra state.
  Frames(120);
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::Challenge})) << "no second run and no menu behind it";
}

TEST_F(NameEntry, BackActsAsTheMenuButton) {
  StartRun(eGameStateType::Challenge);
  Die();
  Frames(30);
  Press(eng::KeyEscape);
  EXPECT_TRUE(Entry()->buttonPressed);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
}

TEST_F(NameEntry, TheReportNamesTheRoundReached) {
  StartRun(eGameStateType::Challenge);
  Die();  // in the first round, none completed
  EXPECT_NE(Entry()->reportLabel->text.find("Round 1 "), std::string::npos) << Entry()->reportLabel->text;
}

// The end of a run as the sheep's death brings it: the explosion, then the panel. Back
// does nothing until the panel is up, then goes to the menu, in every mode.
TEST_F(NameEntry, BackWaitsForThePanelThenGoesToTheMenu) {
  for (eGameStateType mode : {eGameStateType::Challenge, eGameStateType::Easy}) {
    SCOPED_TRACE(game::ToString(mode));
    StartRun(mode);
    Frames(10);
    Sheep()->health()->number = 0;
    auto* over = dynamic_cast<game::GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver));
    GameStateManager::PushGameStateList({over});
    auto panelUp = [&] { return Find("PanelNameEntry")->activeSelf() || Find("PanelGameOverEasy")->activeSelf(); };
    Frames(40);  // into the slide of the explosion
    ASSERT_FALSE(panelUp());
    Press(eng::KeyEscape);
    Frames(30);
    EXPECT_EQ(Stack(), (Kinds{eGameStateType::GameOver, mode})) << "Back left during the explosion";
    ASSERT_TRUE(Until(panelUp, 600));
    Frames(30);
    Press(eng::KeyEscape);
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
    // Nothing of the explosion is left over the menu.
    Frames(120);
    EXPECT_EQ(Stack(), (Kinds{eGameStateType::MainMenu}));
  }
}

}  // namespace
