// The round-complete screen over a run of each mode: who gets the focus when, the bonus
// it pays, how a touch or Back hurries it, and how it leaves.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIWidget.h"
#include "engine/ui/UILabel.h"
#include "game/frame/PennerTween.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/ui/NextRoundController.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

struct RoundComplete : RunSession {
  game::NextRoundController* Screen() {
    return Find("PanelNextRound")->GetBehaviour<game::NextRoundController>();
  }
  game::PennerTween* LabelEntry() {
    return Screen()->roundCompleteLabel->GetBehaviour<game::PennerTween>();
  }
  using Groups = std::vector<std::string>;
  // The HUD's sliding groups, and those of them that are not parked off screen.
  Groups HUDGroups(bool onScreenOnly = false) {
    Groups out;
    for (auto* t : Find("PanelPlay")->GetBehavioursInChildren<game::PennerTween>(false))
      if (!onScreenOnly || !t->isAtStartLocation()) out.push_back(t->gameObject()->name());
    return out;
  }
  Groups HUDGroupsOnScreen() { return HUDGroups(true); }
  std::string Points(eng::UILabel* label) { return label->gameObject()->activeSelf() ? label->text : "(hidden)"; }
  // Frames from the push until the next-round button is offered.
  int Present() {
    int frames = 0;
    while (Screen()->runningIntro && frames < 3000) {
      Step();
      ++frames;
    }
    return frames;
  }
  // The bonus as the designers' curve gives it for this round, before the mode scales the score.
  static int AuthoredBonus(int displayedRound, int rounds) {
    const auto* tweaks = game::BrindleTweakables::Instance();
    const float x = std::clamp(static_cast<float>(std::max(displayedRound - 1, 0)) / static_cast<float>(rounds), 0.0f, 1.0f);
    const double hundreds =
        game::GameRoot::GetScoreDifficultyModifier() * tweaks->pointsPerRoundCurve.Evaluate(x) * static_cast<float>(tweaks->maxPointsPerRound) / 100.0;
    return 100 * static_cast<int>(std::nearbyint(hundreds));
  }
};

TEST_F(RoundComplete, FocusPassesToTheScreenThenTheBackgroundSwitchThenBackToTheMode) {
  StartRun(eGameStateType::Challenge);
  ASSERT_TRUE(Find("PanelPause")->activeSelf());
  CompleteRound();
  // The mode lost the focus (its pause panel went away), the screen got it and began presenting.
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::NextRound, eGameStateType::SwitchBackgrounds, eGameStateType::Challenge}));
  EXPECT_FALSE(Find("PanelPause")->activeSelf());
  EXPECT_TRUE(Screen()->runningIntro);
  EXPECT_TRUE(Find("PanelPlay")->activeSelf()) << "the score stays over the round-complete screen";

  Present();
  EXPECT_EQ(HUDGroupsOnScreen(), Groups{"ScoreBlock"}) << "the HUD's buttons slid out for the screen, the score stayed";
  ASSERT_TRUE(Find("PanelNextRound/ButtonBar")->activeSelf());
  // The panel's Exit is sent only if the button does not take OnClick, so the screen is asked to
  // leave once.
  ASSERT_TRUE(Click("PanelNextRound/ButtonBar/ButtonHolder/NextRoundButton", "OnClick") ||
              Click("PanelNextRound", "Exit"));
  std::vector<Kinds> seen;
  // Records the stack only when it differs from the last one recorded. States that last a single
  // frame are still caught, because the stack is looked at after every step.
  for (int i = 0; i < 300 && !StackIs({eGameStateType::Challenge}); ++i) {
    Step();
    if (seen.empty() || seen.back() != Stack()) seen.push_back(Stack());
  }
  ASSERT_TRUE(StackIs({eGameStateType::Challenge}));
  // Without a background to switch, the switch state leaves in its first frame.
  ASSERT_GE(seen.size(), 2u);
  // The last entry is the mode alone, so the one before it shows what was on top just before the
  // mode got the focus back.
  EXPECT_EQ(seen[seen.size() - 2], (Kinds{eGameStateType::SwitchBackgrounds, eGameStateType::Challenge}));
  EXPECT_TRUE(Find("PanelPause")->activeSelf()) << "the mode has the focus again";
  EXPECT_TRUE(Find("PanelPause/PauseButton")->activeSelf());
  EXPECT_FALSE(Find("PanelNextRound")->activeSelf());
  Frames(60);
  EXPECT_EQ(HUDGroupsOnScreen().size(), HUDGroups().size()) << "and slid back in for the next round";
}

TEST_F(RoundComplete, EverySecondScreenPresentsLikeTheFirstBeforeOfferingTheButton) {
  StartRun(eGameStateType::Challenge);
  auto* s = Screen();
  eng::GameObject* bar = Find("PanelNextRound/ButtonBar");
  eng::GameObject* caption = s->roundBonusLabel->gameObject();
  // Read before the first round ends, while no slide has moved the caption yet.
  const eng::Vec3 rest = caption->localPosition();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    CompleteRound();
    // Nothing of the last screen shows before the new heading has dropped in.
    EXPECT_FALSE(bar->activeInHierarchy());
    EXPECT_FALSE(s->bonusRoot->activeInHierarchy()) << "last round's numbers flash";
    bool barDuringIntro = false, pointsSeen = false, captionWithPoints = false;
    while (s->runningIntro) {
      barDuringIntro = barDuringIntro || bar->activeInHierarchy();
      // Judged once, in the first frame where the points are fully opaque. If they do not appear
      // at all, captionWithPoints stays false and the test fails.
      if (!pointsSeen && s->roundBonusPointsLabel->gameObject()->activeInHierarchy() && s->roundBonusPointsLabel->alpha >= 1) {
        pointsSeen = true;
        captionWithPoints = caption->activeInHierarchy() && s->roundBonusLabel->alpha >= 1 &&
                            (caption->localPosition() - rest).Length() < 0.01f;
      }
      Step();
    }
    EXPECT_FALSE(barDuringIntro) << "the next-round button came before the bonus was paid";
    EXPECT_TRUE(captionWithPoints) << "the bonus points showed without their caption at rest";
    EXPECT_TRUE(bar->activeInHierarchy());
    ASSERT_TRUE(Click("PanelNextRound/ButtonBar/ButtonHolder/NextRoundButton", "OnClick") || Click("PanelNextRound", "Exit"));
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }));
  }
}

TEST_F(RoundComplete, LeavingMidSlideDoesNotMoveTheCaptionNextTime) {
  StartRun(eGameStateType::Challenge);
  auto* s = Screen();
  eng::GameObject* caption = s->roundBonusLabel->gameObject();
  const eng::Vec3 rest = caption->localPosition();
  CompleteRound();
  // Visible and more than 50 units from its place means the slide is under way, which is the
  // moment to interrupt it.
  ASSERT_TRUE(Until([&] { return caption->activeInHierarchy() && (caption->localPosition() - rest).Length() > 50; }));
  Screen()->HideAll();
  Screen()->Exit(false);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }));
  CompleteRound();
  Present();
  // If the interrupted position had been taken as the new resting place, the caption would end the
  // second presentation away from where it started.
  EXPECT_LT((caption->localPosition() - rest).Length(), 0.01f);
}

TEST_F(RoundComplete, DeathTakesTheWholeHUDAway) {
  StartRun(eGameStateType::Challenge);
  Frames(60);
  // Without this, a HUD with no sliding groups would pass the check for an empty on-screen list
  // below.
  ASSERT_FALSE(HUDGroups().empty());
  Die();
  Frames(60);
  EXPECT_EQ(HUDGroupsOnScreen(), Groups{});
  // What the player sees: no piece of the HUD is left inside the screen.
  auto* cam = game::GameRoot::UICameraMain();
  ASSERT_NE(cam, nullptr);
  const eng::Vec2 screen = eng::Application::ScreenSize();
  std::vector<std::string> seen;
  for (auto* w : Find("PanelPlay")->GetBehavioursInChildren<eng::UIWidget>(false)) {
    if (!w->isActiveAndEnabled() || w->FinalAlpha() <= 0) continue;
    const eng::Rect r = w->LocalRect();
    // The widget's centre is what gets tested: a rect with x -50 and width 100 has its centre at
    // 0. A piece that only reaches in over the edge is not counted.
    const eng::Vec2 c = cam->UIToScreen(w->gameObject()->TransformPoint({r.x + r.w / 2, r.y + r.h / 2, 0}));
    if (c.x > 0 && c.x < screen.x && c.y > 0 && c.y < screen.y) seen.push_back(w->gameObject()->Path());
  }
  EXPECT_EQ(seen, std::vector<std::string>{});
}

struct BonusCase {
  const char* name;
  bool perfect;
  // Only the sign is read: zero or more plays one authored round first, whatever the number.
  int loopRoundsBefore;  // rounds outside the loop completed before the one looked at (-1: none)
  bool inLoop;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BonusCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }

class RoundBonus : public RoundComplete,
                   public ::testing::WithParamInterface<std::tuple<eGameStateType, BonusCase>> {};

TEST_P(RoundBonus, PaysTheCurvesAmountScaledByTheModeAndAddsWhatItShows) {
  const auto [mode, c] = GetParam();
  EXPECT_EQ(::testing::PrintToString(GetParam()), std::string("(") + game::ToString(mode) + ", " + c.name + ")");
  StartRun(mode);
  game::EnemySpawner* spawner = Spawner();
  ASSERT_NE(spawner, nullptr);
  int expected = 0;
  if (c.loopRoundsBefore >= 0) {
    // An authored round first: its bonus is what the loop repeats.
    spawner->PlaceInRound(3, false);
    expected = AuthoredBonus(3, spawner->roundCount());
    CompleteRound();
    Present();
    Screen()->Exit();
    ASSERT_TRUE(Until([&] { return Stack().size() == 1; }));
  }
  spawner->PlaceInRound(c.inLoop ? 12 : 1, c.inLoop);
  if (!c.inLoop) expected = AuthoredBonus(1, spawner->roundCount());
  if (!c.perfect) Sheep()->RecordBeam({}, true, false);  // a beam that hit nothing
  ASSERT_EQ(Sheep()->scores().PerfectRoundSoFar(), c.perfect);
  const int before = Sheep()->scores().Score();

  CompleteRound();
  Present();
  auto* s = Screen();
  EXPECT_EQ(Points(s->roundBonusPointsLabel.get()), "+" + eng::FormatGrouped(expected));
  if (c.perfect) {
    EXPECT_EQ(Points(s->perfectBonusPointsLabel.get()), "+" + eng::FormatGrouped(expected));
    // Each row keeps its caption: no lone number on the screen.
    EXPECT_TRUE(s->roundBonusLabel->gameObject()->activeInHierarchy());
    EXPECT_EQ(s->roundBonusLabel->alpha, 1) << "the round bonus lost its caption";
    EXPECT_TRUE(s->perfectBonusLabel->gameObject()->activeInHierarchy());
    EXPECT_EQ(s->perfectBonusLabel->alpha, 1) << "the perfect bonus has no caption";
  } else {
    EXPECT_FALSE(s->perfectBonusPointsLabel->gameObject()->activeSelf());
  }
  // The score gains what the screen shows, in every mode: the amount is priced once.
  EXPECT_EQ(Sheep()->scores().Score() - before, (c.perfect ? 2 : 1) * expected);
}

INSTANTIATE_TEST_SUITE_P(
    EachMode, RoundBonus,
    ::testing::Combine(::testing::Values(eGameStateType::Challenge, eGameStateType::Easy, eGameStateType::Insanity),
                       ::testing::Values(BonusCase{"FirstRound", false, -1, false},
                                         BonusCase{"PerfectRound", true, -1, false},
                                         BonusCase{"LoopRepeatsTheLastAuthoredBonus", false, 0, true},
                                         BonusCase{"LoopBeforeAnyAuthoredRoundPaysNothing", false, -1, true})),
    [](const auto& test) {
      return std::string(game::ToString(std::get<0>(test.param))) + "_" + std::get<1>(test.param).name;
    });

TEST_F(RoundComplete, ATouchAfterTheHeadingRunsTheRestTenTimesFaster) {
  StartRun(eGameStateType::Challenge);
  CompleteRound();
  const int normal = Present();
  Screen()->Exit();
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }));

  CompleteRound();
  // A tap while the heading drops in is not seen.
  ASSERT_TRUE(Until([&] { return LabelEntry()->isActive(); }));
  // Down and up go into separate frames, as each Step begins a new input frame.
  Step([] { eng::Input::PointerDown(0, {640, 450}); });
  Step([] { eng::Input::PointerUp(0, {640, 450}); });
  ASSERT_TRUE(Until([&] { return !LabelEntry()->isActive(); }));
  Frames(5);
  EXPECT_EQ(Screen()->waitingToLeaveDurationFactor, 1);
  // Held later, it hurries everything that is left.
  Step([] { eng::Input::PointerDown(0, {640, 450}); });
  Step([] { eng::Input::PointerUp(0, {640, 450}); });
  EXPECT_FLOAT_EQ(Screen()->waitingToLeaveDurationFactor, 0.1f);
  const int hurried = Present();
  // The margin is 4 and not 10 because the two counts start at different points: the normal one at
  // the push, the hurried one after the heading and the taps. A normal run of 400 frames allows
  // fewer than 100.
  EXPECT_LT(hurried * 4, normal) << "normal " << normal << " frames, hurried " << hurried;
  EXPECT_TRUE(Find("PanelNextRound/ButtonBar")->activeSelf());
}

TEST_F(RoundComplete, BackDuringThePresentationHurriesItAndOnlyLeavesOnceItIsOver) {
  StartRun(eGameStateType::Challenge);
  CompleteRound();
  // The entry must be seen running first; otherwise the wait for its end could succeed before it
  // had begun.
  ASSERT_TRUE(Until([&] { return LabelEntry()->isActive(); }));
  ASSERT_TRUE(Until([&] { return !LabelEntry()->isActive(); }));
  Frames(2);
  Press(eng::KeyEscape);
  EXPECT_EQ(Stack().front(), eGameStateType::NextRound);
  EXPECT_FLOAT_EQ(Screen()->waitingToLeaveDurationFactor, 0.1f);
  Present();
  // After the end the factor is back to 1 on the way out, and a touch no longer hurries anything.
  Step([] { eng::Input::PointerDown(0, {640, 450}); });
  Step([] { eng::Input::PointerUp(0, {640, 450}); });
  EXPECT_EQ(Stack().front(), eGameStateType::NextRound);
  Press(eng::KeyEscape);
  // Press steps two frames, so the screen may still be on its way out or may already have handed
  // over to the background switch.
  EXPECT_TRUE(Screen()->exiting || StackIs({eGameStateType::SwitchBackgrounds, eGameStateType::Challenge}));
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }));
}

}  // namespace
