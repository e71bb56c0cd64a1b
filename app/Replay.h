#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/frame/PlayCommands.h"

namespace app {

// One run, as a replay file holds it (the format is described in the README).
struct Replay {
  static constexpr uint16_t kFormatVersion = 2;
  static constexpr int kHashEvery = 60;  // steps between two state hashes

  uint16_t formatVersion = kFormatVersion;
  std::string gameVersion;  // TUFTON_VERSION of the build that recorded it
  uint64_t dataHash = 0;    // of the authored data it ran on (DataHash)
  int mode = 0;             // the run's kind (game::eGameStateType: Challenge, Easy, Insanity)
  uint64_t seed = 0;        // the rules' seed
  // Start conditions taken from the profile that change the run.
  uint64_t learnedColors = 0;  // palette entries learned before the run, as bits by index
  // The daily challenge's UTC day (days from 1970-01-01) when the run was the day's; -1
  // for any other run (and in files of format 1).
  int64_t dailyDay = -1;
  std::vector<game::Command> commands;  // steps counted from the run's start
  std::vector<uint64_t> hashes;         // the state after step 60, 120, ... of the run
  // How it ended, and with what.
  // Over: the sheep died or the game was won; GaveUp: left from the pause panel; Stopped:
  // the program ended in the middle of it.
  enum class Ending : uint8_t { Over = 0, GaveUp = 1, Stopped = 2 };
  Ending ending = Ending::Stopped;
  int64_t steps = 0;  // the run's length in steps of 1/60 s
  int score = 0, kills = 0, round = 0;
};

std::vector<uint8_t> EncodeReplay(const Replay& replay);
// False with `error` set to one line on a file that is not a replay, is cut short, or
// comes from a newer format.
bool DecodeReplay(const std::vector<uint8_t>& bytes, Replay& out, std::string& error);
bool ReadReplayFile(const std::string& path, Replay& out, std::string& error);
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error);

// A hash of every file of the authored data folder (names and bytes, in name order): a
// replay plays back only on the data it was recorded on.
uint64_t DataHash(const std::string& dataDir);

// What re-simulating a replay found.
struct VerifyResult {
  bool ok = false;     // read, played on this game and data, and every hash and the end matched
  int score = 0;       // as the re-simulation ended
  int kills = 0;
  int round = 0;
  int64_t steps = 0;   // steps simulated
  int hashesChecked = 0;
  int64_t firstBadStep = -1;  // the first step (of the run) whose state differs; -1 none
  std::string reason;  // one line when not ok
};

struct VerifyOptions {
  std::string dataDir;  // empty: the game's own data folder
};

// Re-simulates the replay headless, in this process and on this thread, with no window,
// sound, settings file or games service; one at a time per process.
VerifyResult VerifyReplay(const std::vector<uint8_t>& bytes, const VerifyOptions& options = {});
VerifyResult VerifyReplay(const Replay& replay, const VerifyOptions& options = {});

}  // namespace app
