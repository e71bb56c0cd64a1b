#include "app/ReplayRecorder.h"

#include "app/GameSetup.h"
#include "engine/core/Time.h"
#include "game/frame/DailyChallenge.h"
#include "game/color/LearnedColors.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/RunDigest.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"

namespace app {

namespace {
void ReadResult(int& score, int& kills, int& round) {
  if (game::Player* p = game::GameRoot::PlayerMain()) {
    score = p->scores().Score();
    kills = p->scores().Kills();
    round = p->scores().FurthestRound();
  }
}
}  // namespace

std::string BoardOfRun(const Replay& run) {
  return run.dailyDay >= 0 ? game::daily::BoardId(run.dailyDay)
                           : game::GameRoot::GetLeaderboardNameForGameType(static_cast<game::eGameStateType>(run.mode));
}

bool RunEnded(Replay::Ending& how) {
  using game::eGameStateType;
  using game::GameStateManager;
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  if (focused == eGameStateType::GameOver || focused == eGameStateType::ArcadeComplete) {
    how = Replay::Ending::Over;
    return true;
  }
  if (!GameStateManager::IsActive(eGameStateType::Challenge) && !GameStateManager::IsActive(eGameStateType::Easy) &&
      !GameStateManager::IsActive(eGameStateType::Insanity)) {
    how = Replay::Ending::GaveUp;
    return true;
  }
  return false;
}

ReplayRecorder::ReplayRecorder(const std::string& dataDir) : dataHash_(DataHash(dataDir)) {}

void ReplayRecorder::Attach(Session& session) {
  session.afterStep = [this] { AfterStep(); };
}

void ReplayRecorder::AfterStep() {
  const int64_t origin = game::PlayCommands::RunOrigin();
  if (origin < 0 || game::PlayCommands::Replaying()) return;
  if (origin != origin_) {
    // A new run: one that was still going (a restart) ends here as stopped.
    if (active_) Finish(Replay::Ending::Stopped, lastStep_);
    origin_ = origin;
    active_ = true;
    current_ = Replay{};
    current_.gameVersion = TUFTON_VERSION;
    current_.dataHash = dataHash_;
    current_.mode = game::PlayCommands::RunMode();
    current_.seed = game::GameRoot::Seed();
    current_.learnedColors = game::PlayCommands::RunLearnedColors();
    if (game::DailyChallenge::RunIsDaily()) {
      // The day's run plays on the day's seed, which its day alone gives.
      current_.dailyDay = game::DailyChallenge::RunDay();
      current_.seed = game::daily::SeedForDay(current_.dailyDay);
    }
  }
  if (!active_) return;
  const int64_t step = eng::Time::frameCount() - origin;
  lastStep_ = step;
  if (step > 0 && step % Replay::kHashEvery == 0) current_.hashes.push_back(game::RunDigest());
  if (Replay::Ending how; RunEnded(how)) Finish(how, step);
}

void ReplayRecorder::Stop() {
  if (active_) Finish(Replay::Ending::Stopped, lastStep_);
}

void ReplayRecorder::Finish(Replay::Ending how, int64_t steps) {
  active_ = false;
  current_.ending = how;
  current_.steps = steps;
  // Only the commands the run took: one asked in its last step would come after its end.
  for (game::Command c : game::PlayCommands::Issued()) {
    c.step -= origin_;
    if (c.step > 0 && c.step <= steps) current_.commands.push_back(c);
  }
  ReadResult(current_.score, current_.kills, current_.round);
  if (onRun) onRun(current_);
}

void ReplayPlayer::Prepare(Session& session) {
  using game::eGameStateType;
  const auto kind = static_cast<eGameStateType>(replay_.mode);
  session.mode = kind == eGameStateType::Easy       ? StartMode::Easy
                 : kind == eGameStateType::Insanity ? StartMode::Insanity
                                                    : StartMode::Challenge;
  session.seed = replay_.seed;
  // The day's run plays again as the day's run: its day's seed and start.
  if (replay_.dailyDay >= 0) {
    session.mode = StartMode::Daily;
    session.dailyDate = replay_.dailyDay;
  }
  session.autoplay = false;
  session.autoplayRounds.reset();
  session.beforeStart = [this] {
    game::PlayCommands::Play(replay_.commands);
    game::LearnedColors::KeepApart(replay_.learnedColors);
  };
  session.afterStep = [this] { AfterStep(); };
}

void ReplayPlayer::End(const std::string& failure) {
  done_ = true;
  ReadResult(result_.score, result_.kills, result_.round);
  result_.steps = step_;
  result_.ok = failure.empty();
  result_.reason = failure;
}

void ReplayPlayer::AfterStep() {
  if (done_) return;
  const int64_t origin = game::PlayCommands::RunOrigin();
  if (origin < 0) {
    // The run starts with the scene; a few steps of waiting at most.
    if (++stepsBeforeRun_ > 600) End("the run never began");
    return;
  }
  step_ = eng::Time::frameCount() - origin;
  if (step_ > 0 && step_ % Replay::kHashEvery == 0) {
    const size_t i = static_cast<size_t>(step_ / Replay::kHashEvery - 1);
    if (i < replay_.hashes.size()) {
      if (game::RunDigest() != replay_.hashes[i]) {
        result_.firstBadStep = step_;
        End("the state differs from the recording at step " + std::to_string(step_) + " (hash " +
            std::to_string(i + 1) + " of " + std::to_string(replay_.hashes.size()) + ")");
        return;
      }
      ++result_.hashesChecked;
    }
  }
  Replay::Ending how;
  const bool ended = RunEnded(how);
  if (ended && step_ < replay_.steps) {
    result_.firstBadStep = step_;
    End("the run ended at step " + std::to_string(step_) + ", before the recording's " + std::to_string(replay_.steps));
    return;
  }
  if (step_ < replay_.steps) return;
  if (replay_.ending != Replay::Ending::Stopped && (!ended || how != replay_.ending)) {
    result_.firstBadStep = step_;
    End("the run did not end as recorded at step " + std::to_string(step_));
    return;
  }
  int score = 0, kills = 0, round = 0;
  ReadResult(score, kills, round);
  if (score != replay_.score || kills != replay_.kills || round != replay_.round) {
    result_.firstBadStep = step_;
    End("the recording claims score " + std::to_string(replay_.score) + ", kills " + std::to_string(replay_.kills) +
        ", round " + std::to_string(replay_.round) + "; the run gives " + std::to_string(score) + ", " +
        std::to_string(kills) + ", " + std::to_string(round));
    return;
  }
  End("");
}

}  // namespace app
