#pragma once

namespace app {

// Turns a window's real frame times into fixed steps of the rules: time builds up and is
// taken a step at a time. After a slow frame only a few steps catch up (a hitch of seconds
// is time lost to the rules, not a burst of steps); what is let go of is said, so waits a
// person sits through can still count it.
class StepPacer {
 public:
  StepPacer(double stepSeconds, int maxStepsPerFrame) : step_(stepSeconds), maxSteps_(maxStepsPerFrame) {}

  struct Due {
    int steps = 0;
    double letGo = 0;  // real seconds no step will stand for
  };
  // A frame of `realSeconds`, played `speed` steps per step of real time (a replay at 2x).
  Due Take(double realSeconds, int speed);
  void Reset() { banked_ = 0; }
  // Step time built up and not yet stepped.
  double banked() const { return banked_; }

 private:
  double step_;
  int maxSteps_;
  double banked_ = 0;
};

}  // namespace app
