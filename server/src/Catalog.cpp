#include "Catalog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace svc {

std::set<std::string> LoadAchievementIds(const std::string& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error(path + ": cannot be read");
  nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("achievements") || !j["achievements"].is_array())
    throw std::runtime_error(path + ": expected an object with an \"achievements\" list");
  std::set<std::string> ids;
  for (const auto& a : j["achievements"]) {
    if (!a.is_object() || !a.contains("id") || !a["id"].is_string())
      throw std::runtime_error(path + ": every achievement needs a string \"id\"");
    ids.insert(a["id"].get<std::string>());
  }
  return ids;
}

}  // namespace svc
