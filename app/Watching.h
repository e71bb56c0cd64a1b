#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Replay.h"

namespace game {
class ReplayControls;
}

namespace app {

class Session;
class ReplayPlayer;

// Replays watched from inside the running game. Attached to a session's scene, it answers
// eng::Replays::Watch: between two frames it sets the game aside just as it stands, plays
// the replay in the same window with its controls, and brings the player back once the
// run has been played out (after a moment on its last picture) or the player leaves it.
// A watched run changes nothing the player keeps: the games service is away while it
// plays (no score, board or achievement), the settings are held and given back as they
// were (no streak, no setting), and the run itself plays signed out of the profile.
class WatchInGame {
 public:
  WatchInGame(Session& session, const std::string& dataDir);
  ~WatchInGame();
  // Installs the watcher on the session's scene (once it has started).
  void Attach();
  // After every frame of the session: begins the watch asked for, runs the one going (its
  // speed and pause), ends it.
  void AfterFrame();
  bool watching() const { return player_ != nullptr; }
  game::ReplayControls* controls() const;
  // How the last watch went (its replay's check), once it has ended.
  const std::optional<VerifyResult>& lastResult() const { return lastResult_; }
  // Frames the last picture stays once the run has been played out.
  int holdFrames = 180;

 private:
  bool Ask(std::vector<uint8_t> bytes, std::function<void()> back, std::string& error);
  void Begin();
  void End();

  Session& session_;
  uint64_t dataHash_ = 0;
  Replay replay_;
  bool asked_ = false;
  std::function<void()> back_;
  std::unique_ptr<ReplayPlayer> player_;
  std::optional<VerifyResult> lastResult_;
  int framesAfterEnd_ = 0;
  // What the game had before the watch, given back after it (each field one of Session's).
  struct Saved {
    std::function<void()> beforeStart, afterStep;
    std::optional<StartMode> mode;
    std::optional<uint64_t> seed;
    std::optional<int64_t> dailyDate;
    bool autoplay = false;
    std::optional<int> autoplayRounds;
    int speed = 1;
  };
  Saved saved_;
};

}  // namespace app
