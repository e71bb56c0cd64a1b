// The game's layer over the games service, with a service the test controls: the window
// before the first load answers, the higher local progress winning, the submission that
// retries one request at a time, and which board a run's score goes to.
#include <optional>

#include "game/services/SocialServices.h"
#include "game/flow/NameEntryController.h"
#include "game/ui/SubmitScoreResult.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "tests/game/flow/RunSession.h"
#include "tests/support/FakeGamesService.h"
#include "tests/support/LogCapture.h"

using game::SocialServices;
using game::eGameStateType;

namespace {

struct Social : testrun::RunSession {
  FakeGamesService& fake = session.UseService<FakeGamesService>();
  // Made after the session starts: its log prefix wraps whatever sink is there then.
  std::optional<LogCapture> log;
  void SetUp() override {
    SocialServices::ResetState();
    RunSession::SetUp();
    log.emplace();
  }
  void TearDown() override {
    log.reset();
    RunSession::TearDown();
    SocialServices::ResetState();
  }
};

TEST_F(Social, SignInOnTheFirstFrameThenReportsWaitForTheFirstLoad) {
  EXPECT_FALSE(SocialServices::IsUserAuthenticated());  // nothing answers inside a call
  EXPECT_FALSE(SocialServices::ReportAchievementProgress("a", 100));  // signed out: silent
  EXPECT_FALSE(log->Contains("Achievement already complete"));
  Step();  // the root's first frame asks; the answer comes on a later one
  Step();
  ASSERT_TRUE(SocialServices::IsUserAuthenticated());
  EXPECT_TRUE(log->Contains("Authenticated, checking achievements"));
  EXPECT_FALSE(SocialServices::receivedLoadedAchievementsAtLeastOnce());

  // Inside the window: swallowed as if complete, and the service never hears of it.
  EXPECT_TRUE(SocialServices::AddAchievementProgress("a", 100));
  EXPECT_TRUE(log->Contains("Achievement already complete"));
  EXPECT_TRUE(fake.progressReports.empty());

  Step();
  ASSERT_TRUE(SocialServices::receivedLoadedAchievementsAtLeastOnce());
  EXPECT_TRUE(log->Contains("No new completed achievements found"));
  EXPECT_FALSE(SocialServices::AddAchievementProgress("a", 100));  // the answer comes later
  ASSERT_EQ(fake.progressReports.size(), 1u);
  Step();
  EXPECT_TRUE(log->Contains("Successfully reported progress"));
  Step();
  EXPECT_TRUE(SocialServices::IsAchievementComplete("a"));
  log->lines.clear();
  EXPECT_TRUE(SocialServices::AddAchievementProgress("a", 100));
  EXPECT_TRUE(log->Contains("Achievement already complete"));
  EXPECT_EQ(fake.progressReports.size(), 1u);
}

TEST_F(Social, AFailedSignInIsLoggedAndEverythingStaysQuiet) {
  fake.signInSucceeds = false;
  Frames(3);
  EXPECT_TRUE(log->Contains("Failed to authenticate"));
  EXPECT_FALSE(SocialServices::AddAchievementProgress("a", 100));
  SocialServices::SubmitHighScore(10, eGameStateType::Challenge);
  EXPECT_TRUE(log->Contains("Attempted to submit a high score but the user isn't authenticated, aborting"));
  // Leaves time for a stray request to reach the fake before both lists are expected to be empty.
  Frames(3);
  EXPECT_TRUE(fake.scoreReports.empty());
  EXPECT_TRUE(fake.progressReports.empty());
}

TEST_F(Social, HigherLocalProgressWinsOverALoadedRecord) {
  Frames(3);
  fake.records = {{"half", 20, false, 0}, {"new", 40, false, 0}, {"", 100, true, 0}};
  SocialServices::achievements()["half"] = {"half", 60, false, 0};
  SocialServices::LoadAchievements();
  Step();
  EXPECT_TRUE(log->Contains("Got 3 complete achievements"));
  EXPECT_TRUE(log->Contains("Previous achievement record was better than received achievement progress, prev = 60, received = 20"));
  EXPECT_EQ(SocialServices::achievements()["half"].percentCompleted, 60);
  EXPECT_EQ(SocialServices::achievements()["new"].percentCompleted, 40);
  EXPECT_EQ(SocialServices::achievements().count(""), 0u);
}

// A store that cannot take the score for now (locked, full, read-only): the score is kept
// and asked again after waits of 1, 2, 4... seconds, one request at a time; the failure is
// said once and once more when it clears, however long it lasts.
TEST_F(Social, AFailedSubmissionIsKeptAndRetriedWithABackOffLoggingOnce) {
  Frames(3);
  fake.scoreFailuresLeft = 5;
  SocialServices::SubmitHighScore(1234, eGameStateType::Challenge);
  Frames(2);
  ASSERT_EQ(fake.scoreReports.size(), 1u);
  Frames(50);  // within the first second's wait: nothing asked again
  EXPECT_EQ(fake.scoreReports.size(), 1u);
  Frames(60 * (1 + 2 + 4 + 8 + 16) + 20);
  ASSERT_EQ(fake.scoreReports.size(), 6u);
  EXPECT_EQ(fake.scoreReports.back().score, 1234);
  EXPECT_EQ(fake.mostOutstandingScores, 1);
  EXPECT_EQ(log->Count("Submitting high score to table tufton.leaderboard.challenge"), 1);
  EXPECT_EQ(log->Count("could not be submitted"), 1);
  EXPECT_EQ(log->Count("Successfully submitted high score"), 1);
  Frames(600);
  EXPECT_EQ(fake.scoreReports.size(), 6u);
}

TEST_F(Social, ARefusedSubmissionIsNotAskedAgain) {
  Frames(3);
  fake.scoreFailuresLeft = 1;
  fake.scoreFailure = eng::ServiceStatus::Refused;
  SocialServices::SubmitHighScore(99, eGameStateType::Insanity);
  Frames(600);
  EXPECT_EQ(fake.scoreReports.size(), 1u);
  EXPECT_TRUE(log->Contains("giving it up"));
}

// A load that fails is not "no records": the window before the first load stays shut to
// reports, and the load is asked again later.
TEST_F(Social, AFailedLoadIsRetriedAndIsNotTakenForNoRecords) {
  fake.loadFailuresLeft = 2;
  Frames(3);
  ASSERT_TRUE(SocialServices::IsUserAuthenticated());
  EXPECT_FALSE(SocialServices::receivedLoadedAchievementsAtLeastOnce());
  EXPECT_FALSE(log->Contains("No new completed achievements found"));
  EXPECT_EQ(log->Count("could not load the achievements"), 1);
  Frames(60 * 3 + 10);
  EXPECT_EQ(fake.loads, 3);
  EXPECT_TRUE(SocialServices::receivedLoadedAchievementsAtLeastOnce());
  EXPECT_EQ(log->Count("could not load the achievements"), 1);
  EXPECT_TRUE(log->Contains("the achievements loaded again"));
}

TEST_F(Social, ASignInThatMayWorkLaterIsAskedAgainAndARefusedOneIsNot) {
  Frames(3);  // the root's own sign-in on its first frame is over
  for (auto status : {eng::ServiceStatus::Unavailable, eng::ServiceStatus::TimedOut, eng::ServiceStatus::Refused}) {
    SCOPED_TRACE(eng::ServiceResult::StatusName(status));
    SocialServices::ResetState();
    fake.authenticated = false;
    fake.signIns = 0;
    fake.signInSucceeds = false;
    fake.signInFailure = status;
    log->lines.clear();
    SocialServices::Initialize();
    Frames(60 * 3 + 10);  // waits of 1 and 2 seconds
    const bool retried = status != eng::ServiceStatus::Refused;
    EXPECT_EQ(fake.signIns, retried ? 3 : 1);
    EXPECT_EQ(log->Count("Failed to authenticate"), 1);
    fake.signInSucceeds = true;
    Frames(60 * 4 + 10);
    EXPECT_EQ(SocialServices::IsUserAuthenticated(), retried);
  }
}

TEST_F(Social, EachModeGoesToItsBoard) {
  Frames(3);
  struct Case {
    eGameStateType mode;
    const char* board;
  };
  for (const Case c : {Case{eGameStateType::Easy, "tufton.leaderboard.challenge"},
                       Case{eGameStateType::Challenge, "tufton.leaderboard.challenge"},
                       Case{eGameStateType::Insanity, "tufton.leaderboard.insanity"}}) {
    // Cleared for each mode, so that the size check and index 0 refer to this submission alone.
    fake.scoreReports.clear();
    SocialServices::SubmitHighScore(5, c.mode);
    Frames(2);
    ASSERT_EQ(fake.scoreReports.size(), 1u);
    EXPECT_EQ(fake.scoreReports[0].board, c.board);
  }
}

TEST_F(Social, ScreensOpenedByTheGamesButtons) {
  Frames(3);
  game::GameRoot::LastGameTypePlayed() = eGameStateType::Insanity;
  // With false the list of boards opens whatever the mode. With true the board comes from the mode
  // passed in: Easy leads to the challenge board although Insanity was the last type played.
  SocialServices::ShowLeaderboardsUI(eGameStateType::Insanity, false);
  SocialServices::ShowLeaderboardsUI(eGameStateType::Easy, true);
  SocialServices::ShowAchievementsUI();
  EXPECT_EQ(fake.screens, (std::vector<std::string>{"boards", "board:tufton.leaderboard.challenge", "achievements"}));
}

TEST_F(Social, NameEntrySubmitsUnderTheTypedNameOnEveryPress) {
  Frames(3);
  StartRun(eGameStateType::Insanity);
  Sheep()->SetScoreDirectly(1000);
  Die();
  auto* entry = Find("PanelNameEntry")->GetBehaviour<game::NameEntryController>();
  ASSERT_TRUE(entry && entry->inputField);
  EXPECT_EQ(entry->inputField->text, "Player");  // the kept name, pre-filled
  entry->inputField->SetText("  Zoë'\"; DROP TABLE x;--  ");
  entry->OnSubmit(game::SubmitScoreResult::GoToScores);
  entry->OnSubmit(game::SubmitScoreResult::MainMenu);
  Frames(2);
  EXPECT_EQ(fake.name, "Zoë'\"; DROP TABLE x;--");
  ASSERT_EQ(fake.scoreReports.size(), 2u);
  EXPECT_EQ(fake.scoreReports[0].score, Sheep()->scores().Score());
  EXPECT_EQ(fake.scoreReports[1].board, "tufton.leaderboard.insanity");
}

// Easy has no name entry: its game over sends the (halved) score to the Challenge board
// under the kept name, once, and its panel says where it went. A zero score sends nothing.
TEST_F(Social, EasyGameOverSubmitsToTheChallengeBoardAndSaysSo) {
  Frames(3);
  for (int given : {0, 2000}) {
    SCOPED_TRACE(given);
    fake.scoreReports.clear();
    StartRun(eGameStateType::Easy);
    Sheep()->SetScoreDirectly(given);
    const int score = Sheep()->scores().Score();
    auto* over = Die();
    over->ShowUI();  // the explosion's end shows it again; one submission still
    Frames(3);
    const std::string text = Find("PanelGameOverEasy/Content/ScoreLabel")->GetBehaviour<eng::UILabel>()->text;
    if (score <= 0) {
      EXPECT_TRUE(fake.scoreReports.empty());
      EXPECT_EQ(text.find("Challenge"), std::string::npos) << text;
      continue;
    }
    ASSERT_EQ(fake.scoreReports.size(), 1u);
    EXPECT_EQ(fake.scoreReports[0].score, score);
    EXPECT_EQ(fake.scoreReports[0].board, "tufton.leaderboard.challenge");
    EXPECT_EQ(fake.name, "Player");
    EXPECT_NE(text.find("Saved to the Challenge scores"), std::string::npos) << text;
  }
}

TEST(PlayerName, TrimmedAndCutAtAWholeCharacter) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // At most 24 characters are kept, so the alphabet ends at x. The limit counts characters, not
  // bytes, or the accented row would be cut far shorter. In the row with an inner space, the cut
  // falls right after that space, which is then trimmed too, leaving 23 letters.
  for (const Case c : {Case{"  Ann  ", "Ann"}, Case{"   ", ""}, Case{"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
                       Case{"ééééééééééééééééééééééééé", "éééééééééééééééééééééééé"},
                       Case{"abcdefghijklmnopqrstuvw yz", "abcdefghijklmnopqrstuvw"}, Case{"羊の名前", "羊の名前"}})
    EXPECT_EQ(SocialServices::CleanPlayerName(c.typed), c.kept) << c.typed;
}

}  // namespace
