#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/spawning/Encounter.h"
#include "game/spawning/EncounterSet.h"
#include "game/frame/PlayMode.h"

namespace eng {
class Scene;
}

namespace game {

// Every authored encounter (data/encounters/*.json) and the ramp and loop lists of each mode
// (data/encounters/lists.json). Encounters keep their address for the life of the library,
// so the spawner and the tuning asset may hold plain pointers to them.
class EncounterLibrary {
 public:
  static constexpr const char* cListsFileName = "lists.json";

  std::vector<const Encounter*> challengeRampEncounters, challengeLoopEncounters;
  std::vector<const Encounter*> insanityRampEncounters, insanityLoopEncounters;
  std::vector<const Encounter*> easyRampEncounters, easyLoopEncounters;

  // Loads `dataDir`/encounters; null with `error` set on the first fault of any file.
  // `paletteSize` bounds every palette index.
  static std::unique_ptr<EncounterLibrary> Load(const std::string& dataDir, int paletteSize, std::string& error);

  // The encounters of the scene being run (nullptr without a scene or before it was given them).
  static const EncounterLibrary* Instance();
  // Gives `scene` this library; its owner keeps it alive for as long as the scene runs on it.
  static void Use(eng::Scene& scene, const EncounterLibrary* library);

  const Encounter* Find(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<Encounter>>& all() const { return mEncounters; }

  // The ramp a run plays; an unknown set gives null.
  const std::vector<const Encounter*>* GetRamp(EncounterSet set) const;
  // The loop list of a mode; none (null) without a mode, as the loop only plays in a mode.
  const std::vector<const Encounter*>* GetLoop(PlayMode mode) const;

 private:
  std::map<std::string, std::unique_ptr<Encounter>> mEncounters;
};

}  // namespace game
