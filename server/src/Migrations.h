#pragma once
#include <string>
#include <vector>

#include "Db.h"

namespace svc {

struct Migration {
  int version;
  const char* name;
  const char* sql;
};

// The schema's history, oldest first. A version once landed is never edited: a change is
// a new version.
const std::vector<Migration>& Migrations();

// Applies every version not yet applied, all inside one transaction under an advisory lock,
// so servers starting together apply each version once and a failed one leaves nothing.
// Returns the versions it applied.
std::vector<int> ApplyMigrations(Db& db);

}  // namespace svc
