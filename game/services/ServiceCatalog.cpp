#include "game/services/ServiceCatalog.h"

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Scene.h"
#include "engine/platform/ArtRaster.h"
#include "game/frame/DataReader.h"

namespace game {

using nlohmann::json;

namespace {

struct CatalogInUse : eng::SceneState {
  const ServiceCatalog* catalog = nullptr;
};

// Counts the characters of UTF-8 text by skipping continuation bytes, which look like 10xxxxxx:
// "é" is the two bytes C3 A9 and counts as 1.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool IsServiceId(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  // The cast matters: std::isalnum is undefined for a negative char, which a non-ASCII byte can
  // be.
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

// Neither '.' nor '/' passes, so the name stays a plain file stem when Load joins it to the art
// folder and adds the extension.
bool IsSpriteName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
      return false;
  return true;
}

// A text shown to the player: present, not blank, not longer than `max` characters.
bool Text(DataReader& r, const json& obj, const std::string& path, const char* key, size_t max, std::string& out) {
  if (!r.String(obj, path, key, out, true)) return false;
  if (out.find_first_not_of(" \t\n") == std::string::npos)
    return r.Fail(DataReader::Join(path, key), "a text that is not empty");
  // Measured in characters, not bytes, so accented titles get the same room as plain ones.
  if (CodePoints(out) > max)
    return r.Fail(DataReader::Join(path, key), "at most " + std::to_string(max) + " characters");
  return true;
}

bool Id(DataReader& r, const json& obj, const std::string& path, std::set<std::string>& seen, std::string& out) {
  if (!r.String(obj, path, "id", out, true)) return false;
  const std::string where = DataReader::Join(path, "id");
  if (!IsServiceId(out)) return r.Fail(where, "an id of 1 to 64 letters, digits, '.', '_' or '-'");
  if (!seen.insert(out).second) return r.Fail(where, "an id used nowhere else in the file (\"" + out + "\" repeats)");
  return true;
}

}  // namespace

const ServiceCatalog* ServiceCatalog::Instance() {
  eng::Scene* scene = eng::Scene::Current();
  return scene ? scene->State<CatalogInUse>().catalog : nullptr;
}

void ServiceCatalog::Use(eng::Scene& scene, const ServiceCatalog* catalog) {
  scene.State<CatalogInUse>().catalog = catalog;
}

std::optional<ServiceCatalog> ServiceCatalog::Load(const std::string& dataDir, std::string& error) {
  namespace fs = std::filesystem;
  DataReader r((fs::path(dataDir) / cFileName).string(), 0);
  json doc;
  auto fail = [&] {
    error = r.error();
    return std::optional<ServiceCatalog>();
  };
  if (!r.ParseFile(doc)) return fail();
  if (!r.ExpectObject(doc, "", {"comment", "leaderboards", "achievements"})) return fail();
  std::set<std::string> ids;

  std::vector<eng::LeaderboardDefinition> boards;
  auto lb = doc.find("leaderboards");
  if (lb == doc.end()) return r.Fail("/leaderboards", "a value (the field is required)"), fail();
  if (!r.ExpectObject(*lb, "/leaderboards", {"challenge", "insanity", "daily"})) return fail();
  for (const char* name : {"challenge", "insanity", "daily"}) {
    const std::string path = std::string("/leaderboards/") + name;
    const bool perDay = std::string(name) == "daily";
    auto it = lb->find(name);
    if (it == lb->end()) return r.Fail(path, "a value (the field is required)"), fail();
    if (!r.ExpectObject(*it, path, perDay ? std::initializer_list<const char*>{"id", "title", "period"}
                                          : std::initializer_list<const char*>{"id", "title"}))
      return fail();
    eng::LeaderboardDefinition d;
    if (!Id(r, *it, path, ids, d.id) || !Text(r, *it, path, "title", cMaxTitleLength, d.title)) return fail();
    // The day's run has a board for each day.
    if (perDay && (!r.String(*it, path, "period", d.period, true) || d.period != "day"))
      return r.Fail(DataReader::Join(path, "period"), "\"day\" (a board for each UTC day)"), fail();
    boards.push_back(d);
  }

  int slotCount = 0;
  const Achievements::Slot* slots = Achievements::Slots(slotCount);
  std::vector<std::string> slotIds(static_cast<size_t>(slotCount));
  std::vector<eng::AchievementDefinition> list;
  auto ach = doc.find("achievements");
  if (ach == doc.end()) return r.Fail("/achievements", "a value (the field is required)"), fail();
  if (!r.ExpectArray(*ach, "/achievements")) return fail();
  const fs::path artDir = fs::path(dataDir).parent_path() / "assets" / "art";
  const bool checkArt = fs::is_directory(artDir);
  for (size_t i = 0; i < ach->size(); ++i) {
    const std::string path = DataReader::Join("/achievements", i);
    const json& a = (*ach)[i];
    if (!r.ExpectObject(a, path, {"key", "id", "title", "description", "icon"})) return fail();
    std::string key;
    if (!r.String(a, path, "key", key, true)) return fail();
    int slot = -1;
    for (int s = 0; s < slotCount; ++s)
      if (key == slots[s].name) slot = s;
    if (slot < 0) return r.Fail(DataReader::Join(path, "key"), "the name of one of the game's achievements"), fail();
    if (!slotIds[static_cast<size_t>(slot)].empty())
      return r.Fail(DataReader::Join(path, "key"), "each achievement once (\"" + key + "\" repeats)"), fail();
    eng::AchievementDefinition d;
    if (!Id(r, a, path, ids, d.id) || !Text(r, a, path, "title", cMaxTitleLength, d.title) ||
        !Text(r, a, path, "description", cMaxDescriptionLength, d.description) ||
        !r.String(a, path, "icon", d.icon, true))
      return fail();
    if (!IsSpriteName(d.icon))
      return r.Fail(DataReader::Join(path, "icon"), "a sprite name of lower-case letters, digits and '_'"), fail();
    // Art files are SVG on the desktop, pictures drawn from them at build time in the browser.
    if (checkArt && !fs::exists(artDir / (d.icon + eng::ArtFileExtension())))
      return r.Fail(DataReader::Join(path, "icon"),
                    "a sprite in assets/art (no " + d.icon + eng::ArtFileExtension() + " there)"),
             fail();
    slotIds[static_cast<size_t>(slot)] = d.id;
    list.push_back(d);
  }
  for (int s = 0; s < slotCount; ++s)
    if (slotIds[static_cast<size_t>(s)].empty())
      return r.Fail("/achievements", std::string("an entry for every achievement (\"") + slots[s].name + "\" is missing)"),
             fail();

  ServiceCatalog catalog;
  for (int s = 0; s < slotCount; ++s) catalog.ids.*slots[s].id = slotIds[static_cast<size_t>(s)];
  catalog.leaderboards = std::move(boards);
  catalog.achievements = std::move(list);
  return catalog;
}

}  // namespace game
