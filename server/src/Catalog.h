#pragma once
#include <set>
#include <string>

namespace svc {

// The achievement ids of the game's service catalog (data/services.json).
// Throws with the file and what is wrong when it cannot be read.
std::set<std::string> LoadAchievementIds(const std::string& servicesJsonPath);

}  // namespace svc
