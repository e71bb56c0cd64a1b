// The end-of-run panel's line on where the score went, for each thing the service says.
#include <gtest/gtest.h>

#include "game/ui/ScoreDestination.h"

namespace {

using Where = eng::SubmissionState::Where;

TEST(ScoreDestination, SaysWhereTheScoreWentAndWhereItStandsOnceVerified) {
  const std::string server = "https://scores.example.org:8443/tufton";
  struct Case {
    Where where;
    std::string reason;
    int64_t rank, total;
    bool before;
    std::string url, says;
  };
  const Case cases[] = {
      {Where::None, "", 0, 0, true, "", "Your score is kept on this device's boards"},
      {Where::None, "", 0, 0, true, server,
       "Your score goes to this device's boards and the world boards at scores.example.org:8443"},
      {Where::Local, "", 0, 0, false, "", "Saved to this device's boards"},
      {Where::Local, "no replay of the run was recorded", 0, 0, false, server,
       "Saved to this device's boards only: no replay of the run was recorded"},
      {Where::Outbox, "", 0, 0, false, server,
       "Saved on this device; it goes to the world boards when scores.example.org:8443 answers"},
      {Where::Pending, "", 0, 0, false, server, "Sent to the world boards: pending while the server checks its replay"},
      {Where::Verified, "", 0, 0, false, server, "Verified: on the world boards at scores.example.org:8443"},
      {Where::Verified, "", 3, 40, false, server, "Verified: #3 of 40 on the world boards at scores.example.org:8443"},
      {Where::Rejected, "claimed score 5001, the replay gives 5000", 0, 0, false, server,
       "Not on the world boards: claimed score 5001, the replay gives 5000"},
      // The panel opened after the last score: what it will do, not what the last one did.
      {Where::Verified, "", 3, 40, true, server,
       "Your score goes to this device's boards and the world boards at scores.example.org:8443"},
  };
  for (const Case& c : cases) {
    eng::SubmissionState state;
    state.where = c.where;
    state.reason = c.reason;
    state.worldRank = c.rank;
    state.worldTotal = c.total;
    EXPECT_EQ(game::ScoreDestination::Text(state, c.before, c.url), c.says);
  }
}

}  // namespace
