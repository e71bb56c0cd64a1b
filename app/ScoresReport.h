#pragma once
#include <string>
#include <vector>

#include "engine/services/GamesService.h"
#include "engine/services/GamesStore.h"

namespace app {

// The boards and the achievement list as text for a person at a terminal.
std::string ScoresReport(eng::GamesStore& store, const std::vector<eng::LeaderboardDefinition>& boards,
                         const std::vector<eng::AchievementDefinition>& achievements, int rows);

// `--scores`: prints the report of the store under the user's data folder. The exit status.
int PrintScores(const std::string& dataDir);

}  // namespace app
