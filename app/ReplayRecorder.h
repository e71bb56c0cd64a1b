#pragma once
#include <functional>
#include <string>

#include "app/Replay.h"

namespace app {

class Session;

// The board a run is kept on: the day's for the daily challenge, else its mode's.
std::string BoardOfRun(const Replay& run);

// Whether the run of the scene being run is over, and how.
bool RunEnded(Replay::Ending& how);

// Records every run a session plays: from the step it begins to the step it ends, its
// commands, a state hash every 60 steps and how it ended. Handed to `onRun` as each ends.
class ReplayRecorder {
 public:
  explicit ReplayRecorder(const std::string& dataDir);
  void Attach(Session& session);
  // The program is ending: a run still going is handed on as stopped.
  void Stop();
  std::function<void(const Replay&)> onRun;
  bool recording() const { return active_; }

 private:
  void AfterStep();
  void Finish(Replay::Ending how, int64_t steps);
  uint64_t dataHash_ = 0;
  int64_t origin_ = -1;
  int64_t lastStep_ = 0;
  bool active_ = false;
  Replay current_;
};

// Plays a replay in a session: hands its commands and start conditions to the scene,
// checks each state hash as the steps come, and says when its run has been played out.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(const Replay& replay) : replay_(replay) {}
  // Before the session starts: its mode, seed and hooks.
  void Prepare(Session& session);
  bool Done() const { return done_; }
  // The run's step reached (0 before it begins).
  int64_t step() const { return step_; }
  const VerifyResult& Result() const { return result_; }

 private:
  void AfterStep();
  void End(const std::string& failure);
  const Replay& replay_;
  VerifyResult result_;
  int64_t step_ = 0;
  int64_t stepsBeforeRun_ = 0;
  bool done_ = false;
};

}  // namespace app
