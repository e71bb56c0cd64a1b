#pragma once
#include <cstdint>
#include <string>

#include "Db.h"
#include "RankIndex.h"
#include "ReplayChecker.h"

namespace svc {

struct Verdict {
  bool accepted = false;
  std::string reason;  // why not
};

// The rules for accepting a claimed score from what the re-simulation found. `dayKey` is
// the day (YYYY-MM-DD) a daily board's submission was made for.
Verdict Judge(const ReplayOutcome& o, const std::vector<std::string>& knownVersions, const std::string& board,
              int64_t score, int64_t round, int64_t kills, const std::string& dayKey = "");

// Takes one due job from the queue (FOR UPDATE SKIP LOCKED, so any number of workers share
// it), leases it, verifies it outside any transaction and records the verdict. An accepted
// score goes to board_best (and to `index` when given, after PostgreSQL). False when no job
// was due. A job whose worker died comes back when its lease ends; after `maxAttempts` it is
// rejected.
bool VerifyOne(Db& db, ReplayChecker& checker, RankIndex* index, int leaseSeconds = 120, int maxAttempts = 3);

}  // namespace svc
