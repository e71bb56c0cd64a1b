#pragma once
#include <string>
#include <vector>

#include "engine/services/GamesService.h"
#include "engine/services/GamesStore.h"
#ifndef __EMSCRIPTEN__
#include "engine/services/OnlineApi.h"
#endif

namespace app {

// The boards and the achievement list as text for a person at a terminal.
std::string ScoresReport(eng::GamesStore& store, const std::vector<eng::LeaderboardDefinition>& boards,
                         const std::vector<eng::AchievementDefinition>& achievements, int rows);

#ifndef __EMSCRIPTEN__
// The games server's boards (all time, today, this week) with this device's player's place.
// `ok` false when the server could not be read.
std::string WorldReport(eng::OnlineApi& api, const std::vector<eng::LeaderboardDefinition>& boards, int rows, bool& ok);
#endif

// `--scores`: prints the report of the store under the user's data folder, then, given a
// games server, its world boards. The exit status.
int PrintScores(const std::string& dataDir, const std::string& serviceUrl = "");

}  // namespace app
