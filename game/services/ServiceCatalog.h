#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/services/GamesService.h"
#include "game/services/Achievements.h"

namespace eng {
class Scene;
}

namespace game {

// The deployment's games-service set-up, authored in data/services.json: the two
// leaderboards and the achievements with their titles, descriptions and icons.
// One game's own value: each scene reads the catalog it was handed.
class ServiceCatalog {
 public:
  static constexpr const char* cFileName = "services.json";
  static constexpr size_t cMaxTitleLength = 40;
  static constexpr size_t cMaxDescriptionLength = 120;

  // Reads and checks the file. Empty, with `error` naming the file, the place in it and
  // what was expected, when any of it is wrong.
  static std::optional<ServiceCatalog> Load(const std::string& dataDir, std::string& error);

  std::vector<eng::LeaderboardDefinition> leaderboards;  // Challenge, Insanity, Daily
  std::vector<eng::AchievementDefinition> achievements;  // in authored order
  AchievementIds ids;                                    // the service's id of each achievement
  const std::string& ChallengeBoard() const { return leaderboards[0].id; }
  const std::string& InsanityBoard() const { return leaderboards[1].id; }
  const std::string& DailyBoard() const { return leaderboards[2].id; }

  // The catalog of the scene being run (nullptr without a scene or before it was given one).
  static const ServiceCatalog* Instance();
  // Gives `scene` this catalog; it must outlive the scene's use of it.
  static void Use(eng::Scene& scene, const ServiceCatalog* catalog);
};

}  // namespace game
