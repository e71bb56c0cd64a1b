// The flow of a run on the real scene: front end, a run, a round end, death, game over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/game/flow/RunSession.h"
#include "app/GameSetup.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "game/flow/GameStateGameOver.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/spawning/EnemySpawner.h"
#include "game/flow/ChallengeOptionsController.h"
#include "game/frame/DailyChallenge.h"
#include "game/services/SocialServices.h"
#include "engine/store/Settings.h"
#include "engine/ui/UILabel.h"
#include "game/ui/NextRoundController.h"
#include "game/ui/UIButtonMessage.h"

using game::eGameStateType;
using game::GameStateManager;
using testrun::Kinds;

namespace {

struct RunFlow : testrun::RunSession {
  eng::GameObject* Panel(const char* name) { return Find(name); }
  void ToDifficulty() {
    ASSERT_TRUE(StackIs({eGameStateType::Title}));
    Frames(120);  // the title slides in before a tap counts
    Press(eng::KeySpace);
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
    Frames(90);
    ASSERT_TRUE(Click("PanelMainMenu", "OnClickPlay"));
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::ChallengeOptions}); }));
    auto* options = Panel("PanelChallengeOptions")->GetBehaviour<game::ChallengeOptionsController>();
    ASSERT_TRUE(Until([&] { return options->backButtonVisible; }));
  }
};

TEST_F(RunFlow, MenuToRunToRoundEndToDeathToPlayAgainAndMenu) {
  ToDifficulty();
  ASSERT_TRUE(Click("PanelChallengeOptions", "OnClickHard"));
  EXPECT_EQ(game::GameRoot::LastGameTypePlayed(), eGameStateType::Insanity);
  ASSERT_TRUE(Until([&] { return Stack().size() == 2; }));
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::NextRound, eGameStateType::Insanity}));
  Frames(2);  // the starting round-complete state leaves without a presentation
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::Insanity}));
  EXPECT_FALSE(Panel("PanelNextRound")->activeSelf());
  // From here the test ends rounds and the run itself, as the spawner and the sheep would:
  // no wolves interfere.
  if (game::EnemySpawner* spawner = game::GameRoot::EnemySpawnerMain()) spawner->ShutDown();

  CompleteRound();
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::NextRound, eGameStateType::SwitchBackgrounds, eGameStateType::Insanity}));
  auto* controller = Panel("PanelNextRound")->GetBehaviour<game::NextRoundController>();
  ASSERT_TRUE(controller->runningIntro);
  Press(eng::KeyEscape);  // during the presentation Back only hurries it
  EXPECT_EQ(Stack().front(), eGameStateType::NextRound);
  ASSERT_TRUE(Until([&] { return !controller->runningIntro; }));
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Insanity}); }));

  game::GameStateGameOver* lost = Die();
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::GameOver, eGameStateType::Insanity}));
  EXPECT_TRUE(Panel("PanelNameEntry")->activeSelf());
  EXPECT_FALSE(Panel("PanelGameOverEasy")->activeSelf());
  // Play again starts the kind last picked, even when that is not the mode just played.
  game::GameRoot::LastGameTypePlayed() = eGameStateType::Challenge;
  lost->PlayAgain();
  ASSERT_TRUE(Until([&] { return Stack().size() == 1 && Stack()[0] == eGameStateType::Challenge; }));

  auto* over = Die();
  over->BackToMainMenu(eGameStateType::MainMenu);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
}

TEST_F(RunFlow, TheDailyCardStartsTheDaysRunAndTheOtherCardsDoNot) {
  const int64_t jan2 = 20820;
  game::DailyChallenge::SetClock(session.scene(), [jan2] { return jan2 * 86400 + 1000; });
  ToDifficulty();
  auto* label = Find("PanelChallengeOptions/DailyTile/Desc")->GetBehaviour<eng::UILabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text.substr(0, label->text.find('\n')), "Sat 2 Jan 2027");
  EXPECT_NE(label->text.find("the same run today"), std::string::npos);
  ASSERT_TRUE(Click("PanelChallengeOptions", "OnClickDaily"));
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }));
  EXPECT_TRUE(game::DailyChallenge::RunIsDaily());
  EXPECT_EQ(game::DailyChallenge::RunDay(), jan2);
  EXPECT_EQ(game::SocialServices::BoardForRun(eGameStateType::Challenge), "tufton.leaderboard.daily/2027-01-02");
  // Played again from the game-over screen, it is the day's run again.
  Die()->PlayAgain();
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }, 600));
  EXPECT_TRUE(game::DailyChallenge::RunIsDaily());
  for (const std::string* key : {&game::DailyChallenge::cppLastDay, &game::DailyChallenge::cppStreak,
                                 &game::DailyChallenge::cppBestStreak})
    eng::Settings::DeleteKey(*key);
}

TEST(DailyCard, SaysTheDayTheBestTheRankAndTheStreak) {
  struct Case {
    int64_t day;
    std::optional<int64_t> best;
    std::optional<int> rank;
    int streak;
    const char* text;
  };
  const Case cases[] = {
      {20820, std::nullopt, std::nullopt, 0, "Sat 2 Jan 2027\nnot played yet today\nno streak yet\n"},
      {20820, 15358, 1, 1, "Sat 2 Jan 2027\nbest today 15,358 (#1)\nstreak: 1 day\n"},
      {0, 0, std::nullopt, 12, "Thu 1 Jan 1970\nbest today 0\nstreak: 12 days\n"},
      {19782, 1234567, 3, 2, "Thu 29 Feb 2024\nbest today 1,234,567 (#3)\nstreak: 2 days\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::ChallengeOptionsController::DailyCardText(c.day, c.best, c.rank, c.streak),
              std::string(c.text) + "\neveryone plays\nthe same run today");
}

TEST_F(RunFlow, BackLeadsOneScreenBackAndQuitsFromTheTitle) {
  ToDifficulty();
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
  EXPECT_EQ(game::GameRoot::LastGameTypePlayed(), eGameStateType::Challenge);
  Frames(90);
  Press(eng::KeyEscape);  // the key changes screens at once, without waiting for the slide
  EXPECT_EQ(Stack(), (Kinds{eGameStateType::Title}));
  eng::Application::quitRequested = false;
  Press(eng::KeyEscape);
  EXPECT_TRUE(eng::Application::quitRequested);
  eng::Application::quitRequested = false;
}

}  // namespace
