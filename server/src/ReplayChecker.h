#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace svc {

// What re-simulating a replay file found.
struct ReplayOutcome {
  bool readable = false;      // false: `reason` says why the file was refused
  std::string version;        // the game version that recorded it
  std::string mode;           // the board its kind of run counts on: "challenge", "insanity", "daily"
  std::string day;            // a daily run's UTC day, YYYY-MM-DD; empty for any other run
  int64_t score = 0, round = 0, kills = 0;
  bool hashesMatch = false;   // every state hash the file carries matched the re-simulation
  int64_t firstBadStep = -1;  // where they first differed
  std::string reason;
  std::string runHash;        // of the run as decoded (not of its bytes); empty if unknown
};

// Re-simulates replays with the game's rules. The workers link the game's own.
class ReplayChecker {
 public:
  virtual ~ReplayChecker() = default;
  virtual ReplayOutcome Check(const std::string& replayBytes) = 0;
  virtual std::vector<std::string> KnownVersions() const = 0;
};

}  // namespace svc
