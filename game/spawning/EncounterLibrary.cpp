#include "game/spawning/EncounterLibrary.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/frame/DataReader.h"

namespace game {

namespace fs = std::filesystem;

namespace {
struct EncountersInUse : eng::SceneState {
  const EncounterLibrary* library = nullptr;
};
}  // namespace

const EncounterLibrary* EncounterLibrary::Instance() {
  eng::Scene* scene = eng::Scene::Current();
  return scene ? scene->State<EncountersInUse>().library : nullptr;
}

void EncounterLibrary::Use(eng::Scene& scene, const EncounterLibrary* library) {
  scene.State<EncountersInUse>().library = library;
}

std::unique_ptr<EncounterLibrary> EncounterLibrary::Load(const std::string& dataDir, int paletteSize,
                                                         std::string& error) {
  const fs::path dir = fs::path(dataDir) / "encounters";
  std::error_code ec;
  // With the error_code overload, a missing folder gives false here instead of an exception.
  if (!fs::is_directory(dir, ec)) {
    error = dir.string() + ": no encounter folder";
    return nullptr;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json" && entry.path().filename() != cListsFileName)
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());  // the first fault reported must not depend on the file system

  auto lib = std::make_unique<EncounterLibrary>();
  for (const fs::path& f : files) {
    auto e = std::make_unique<Encounter>();
    if (!Encounter::LoadFile(f.string(), paletteSize, *e, error)) return nullptr;
    // Reading e->name beside the move is sound: the name lives in the encounter on the heap, which
    // changes owner but not address.
    lib->mEncounters.emplace(e->name, std::move(e));
  }

  DataReader r((dir / cListsFileName).string(), paletteSize);
  nlohmann::json j;
  if (!r.ParseFile(j)) {
    error = r.error();
    return nullptr;
  }
  // Pairs a key in the lists file with the member it fills, so one loop can serve all six lists.
  struct Slot {
    const char* key;
    std::vector<const Encounter*> EncounterLibrary::*list;
  };
  const Slot slots[] = {
      {"challengeRampEncounters", &EncounterLibrary::challengeRampEncounters},
      {"challengeLoopEncounters", &EncounterLibrary::challengeLoopEncounters},
      {"insanityRampEncounters", &EncounterLibrary::insanityRampEncounters},
      {"insanityLoopEncounters", &EncounterLibrary::insanityLoopEncounters},
      {"easyRampEncounters", &EncounterLibrary::easyRampEncounters},
      {"easyLoopEncounters", &EncounterLibrary::easyLoopEncounters},
  };
  bool ok = r.ExpectObject(j, "", {slots[0].key, slots[1].key, slots[2].key, slots[3].key, slots[4].key, slots[5].key});
  for (const Slot& s : slots) {
    std::vector<std::string> names;
    const std::string here = DataReader::Join("", s.key);
    // Once ok is false the short circuit skips every later read, so r still holds the message of
    // the first fault when it is copied out below.
    ok = ok && r.StringList(j, "", s.key, names, true);
    // A mode without rounds would leave the spawner nothing to play.
    if (ok && names.empty()) ok = r.Fail(here, "at least one encounter name");
    for (size_t i = 0; ok && i < names.size(); ++i) {
      const Encounter* e = lib->Find(names[i]);
      if (!e) ok = r.Fail(DataReader::Join(here, i), "the name of a file in " + dir.string() + " (no \"" +
                                                         names[i] + ".json\")");
      (lib.get()->*s.list).push_back(e);
    }
  }
  if (!ok) {
    error = r.error();
    return nullptr;
  }
  return lib;
}

const Encounter* EncounterLibrary::Find(const std::string& name) const {
  auto it = mEncounters.find(name);
  return it == mEncounters.end() ? nullptr : it->second.get();
}

// The cases cover every named value; the null after the switch serves a number outside the enum
// that was cast to it.
const std::vector<const Encounter*>* EncounterLibrary::GetRamp(EncounterSet set) const {
  switch (set) {
    case EncounterSet::Ramp: return &challengeRampEncounters;
    case EncounterSet::Insanity: return &insanityRampEncounters;
    case EncounterSet::Easy: return &easyRampEncounters;
  }
  return nullptr;
}

// The result points at the library's own list, so it is valid only as long as the library is.
const std::vector<const Encounter*>* EncounterLibrary::GetLoop(PlayMode mode) const {
  switch (mode) {
    case PlayMode::Challenge: return &challengeLoopEncounters;
    case PlayMode::Insanity: return &insanityLoopEncounters;
    case PlayMode::Easy: return &easyLoopEncounters;
    case PlayMode::None: break;
  }
  return nullptr;
}

}  // namespace game
