#pragma once
#include <string>
#include <vector>

#include "engine/services/GamesService.h"

namespace game {

// The deployment's games-service set-up, authored in data/services.json: the two
// leaderboards and the achievements with their titles, descriptions and icons.
// Loading it fills in the achievement constants and the leaderboard ids.
class ServiceCatalog {
 public:
  static constexpr const char* cFileName = "services.json";
  static constexpr size_t cMaxTitleLength = 40;
  static constexpr size_t cMaxDescriptionLength = 120;

  // Reads and checks the file; nothing changes unless all of it is good. False with
  // `error` naming the file, the place in it and what was expected.
  static bool Load(const std::string& dataDir, std::string& error);

  static const std::vector<eng::LeaderboardDefinition>& Leaderboards();  // Challenge, Insanity
  static const std::vector<eng::AchievementDefinition>& AchievementList();  // in authored order
};

}  // namespace game
