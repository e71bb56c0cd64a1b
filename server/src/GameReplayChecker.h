#pragma once
#include <string>

#include "ReplayChecker.h"

namespace svc {

// The game's own re-simulation, linked in: the rules this build plays by, headless.
class GameReplayChecker : public ReplayChecker {
 public:
  explicit GameReplayChecker(std::string dataDir) : dataDir_(std::move(dataDir)) {}
  ReplayOutcome Check(const std::string& replayBytes) override;
  std::vector<std::string> KnownVersions() const override;

 private:
  std::string dataDir_;
};

}  // namespace svc
