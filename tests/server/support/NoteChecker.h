#pragma once
#include <nlohmann/json.hpp>

#include "ReplayChecker.h"

namespace svctest {

// Stands in for the game's re-simulation in the queue's own tests: the "replay" is a JSON
// note of what a re-simulation would find.
class NoteChecker : public svc::ReplayChecker {
 public:
  svc::ReplayOutcome Check(const std::string& bytes) override {
    ++checked;
    auto j = nlohmann::json::parse(bytes, nullptr, false);
    svc::ReplayOutcome o;
    if (j.is_discarded()) {
      o.reason = "not a note";
      return o;
    }
    o.readable = true;
    o.version = j.value("version", "1.0");
    o.mode = j.value("mode", "challenge");
    o.day = j.value("day", "");
    o.score = j.value("score", 0);
    o.round = j.value("round", 1);
    o.kills = j.value("kills", 0);
    o.hashesMatch = j.value("hashes", true);
    o.runHash = j.value("run", "");
    return o;
  }
  std::vector<std::string> KnownVersions() const override { return {"1.0"}; }
  int checked = 0;
};

}  // namespace svctest
