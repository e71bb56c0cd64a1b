// The backgrounds on the real scene: the authored round triggers of each mode, the faded
// switch that holds the next round, and the way back to the start background.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Settings.h"
#include "game/ui/PauseController.h"
#include "game/world/BackgroundManager.h"
#include "game/world/LandingPoint.h"
#include "tests/game/flow/RunSession.h"

using game::BackgroundManager;
using game::eBackground;
using game::eGameStateType;
using game::GameStateManager;
using testrun::Kinds;

namespace {

struct Backgrounds : testrun::RunSession {
  static BackgroundManager* Bg() { return BackgroundManager::Main(); }
  // What the spawner does at the end of round `round`, then the round-complete screen's
  // own exit; returns with the switch state in charge.
  void FinishRound(int round) {
    Sheep()->scores().RecordCompletedRound(round - 1);
    CompleteRound();
    GameStateManager::PopGameState();  // the round-complete screen is left at once
  }
  bool Switched() { return Until([&] { return !Bg()->isSwitching && Stack().size() == 1; }, 600); }
};

TEST_F(Backgrounds, StartsOnTheMenuBackgroundWithItsPropsAndRemembersTheVisit) {
  ASSERT_TRUE(Bg());
  EXPECT_EQ(Bg()->currentBackground, Bg()->normalStartLevel);
  ASSERT_TRUE(Bg()->instantiatedProps);
  EXPECT_FALSE(Bg()->LandingPoints().empty());
  EXPECT_NE(eng::Settings::GetInt("VisitedBackgrounds") & (1 << static_cast<int>(Bg()->normalStartLevel)), 0);
  // Asking for the background already shown does nothing.
  Bg()->SwitchToWithFade(Bg()->currentBackground, 0);
  EXPECT_FALSE(Bg()->isSwitching);
}

// Each mode's schedule is in the data: a round with a trigger fades to its background, a
// round without one leaves the field as it is.
TEST_F(Backgrounds, AuthoredRoundTriggersPerMode) {
  struct Case {
    eGameStateType mode;
    int round;
    bool switches;
    eBackground after;
  };
  const Case cases[] = {
      {eGameStateType::Challenge, 1, false, eBackground::Field}, {eGameStateType::Challenge, 2, true, eBackground::Forest},
      {eGameStateType::Challenge, 4, true, eBackground::Peace},  {eGameStateType::Challenge, 6, true, eBackground::War},
      {eGameStateType::Easy, 2, true, eBackground::Forest},      {eGameStateType::Easy, 3, false, eBackground::Field},
      {eGameStateType::Insanity, 1, false, eBackground::War},    {eGameStateType::Insanity, 2, true, eBackground::Forest},
      {eGameStateType::Insanity, 6, true, eBackground::Field},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::ToString(c.mode)) + " round " + std::to_string(c.round));
    StartRun(c.mode);
    ASSERT_TRUE(Switched());  // the mode's own start background
    FinishRound(c.round);
    EXPECT_EQ(Bg()->isSwitching, c.switches);
    ASSERT_TRUE(Switched());
    EXPECT_EQ(Bg()->currentBackground, c.after);
  }
}

// The faded switch freezes the run behind the overlay, holds the switch state (and with it
// the next round) until one second of game time after the fade, and brings in the new props.
TEST_F(Backgrounds, FadedSwitchHoldsTheNextRoundUntilItEnds) {
  StartRun(eGameStateType::Challenge);
  ASSERT_TRUE(Switched());
  FinishRound(2);
  ASSERT_TRUE(Bg()->isSwitching);
  Frames(5);
  EXPECT_TRUE(game::TimeManager::Paused());
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::SwitchBackgrounds, eGameStateType::Challenge}));
  ASSERT_TRUE(Until([&] { return !game::TimeManager::Paused(); }, 120));
  EXPECT_EQ(Bg()->backgroundSprite->image, "forest_backdrop");
  EXPECT_EQ(Bg()->instantiatedProps->name().rfind("PropsForest", 0), 0u);
  const double unpausedAt = eng::Time::time();
  EXPECT_TRUE(Bg()->isSwitching);
  EXPECT_EQ(Stack().front(), eGameStateType::SwitchBackgrounds);
  ASSERT_TRUE(Switched());
  EXPECT_NEAR(eng::Time::time() - unpausedAt, 1.0, 0.05);
  EXPECT_NE(eng::Settings::GetInt("VisitedBackgrounds") & (1 << static_cast<int>(eBackground::Forest)), 0);
}

// Leaving a run for the menu through the pause panel brings the start background back
// before the menu shows; so does the game-over screen's way out.
TEST_F(Backgrounds, ReturnToTheStartBackgroundFromPauseAndFromGameOver) {
  StartRun(eGameStateType::Challenge);
  ASSERT_TRUE(Switched());
  FinishRound(4);
  ASSERT_TRUE(Switched());
  ASSERT_EQ(Bg()->currentBackground, eBackground::Peace);
  game::GameRoot::PausePanel()->OnMainMenu();
  EXPECT_TRUE(Bg()->isSwitching);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }, 300));
  EXPECT_EQ(Bg()->currentBackground, Bg()->normalStartLevel);
  EXPECT_EQ(Bg()->backgroundSprite->image, "field_backdrop");

  StartRun(eGameStateType::Easy);
  FinishRound(2);
  ASSERT_TRUE(Switched());
  ASSERT_EQ(Bg()->currentBackground, eBackground::Forest);
  game::GameStateGameOver* over = Die();
  Frames(30);
  over->PlayAgain();
  ASSERT_TRUE(Until([&] { return Bg()->isSwitching; }, 300));
  ASSERT_TRUE(Until([&] { return !Bg()->isSwitching; }, 300));
  EXPECT_EQ(Bg()->currentBackground, Bg()->normalStartLevel);
}

}  // namespace
