#include "game/spawning/BrindleTweakables.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/frame/DataReader.h"

namespace game {

// An encounter with its own record gets that record in every mode; the mode only picks among the
// defaults, for a null or unlisted encounter. The reference points into this object and is valid
// only as long as it lives.
const LoopedEncounterDifficulty& BrindleTweakables::GetDifficultyForEncounter(const Encounter* e,
                                                                              PlayMode mode) const {
  // This const method fills mutable members without a lock, so the first call must not overlap
  // another one.
  if (!mMapBuilt) {
    // Iterates by reference because the map stores each element's address; a copy would be gone
    // after its iteration.
    for (const LoopedEncounterDifficulty& d : encounterDifficulties)
      if (d.encounter) mEncounterToDifficultyMap.emplace(d.encounter, &d);  // emplace keeps the first
    mMapBuilt = true;
  }
  if (e) {
    auto it = mEncounterToDifficultyMap.find(e);
    if (it != mEncounterToDifficultyMap.end()) return *it->second;
  }
  // Challenge and None leave the switch for the shared return below. Without a default label,
  // compilers can warn when a new mode is not handled.
  switch (mode) {
    case PlayMode::Insanity: return defaultDifficultyInsanity;
    case PlayMode::Easy: return defaultDifficultyEasy;
    case PlayMode::Challenge:
    case PlayMode::None: break;
  }
  return defaultDifficultyChallenge;
}

float BrindleTweakables::GetItemChanceMultiplier(float normT, PlayMode mode) const {
  // Time past the end counts as the end, so 1.3 reads the curve at 1. Easy uses a flat factor and
  // ignores the time.
  normT = std::clamp(normT, 0.0f, 1.0f);
  switch (mode) {
    case PlayMode::Insanity: return itemChanceMultiplierInsanity.Evaluate(normT);
    case PlayMode::Easy: return itemChanceMultiplierFlatEasy;
    case PlayMode::Challenge:
    case PlayMode::None: break;
  }
  return itemChanceMultiplierChallenge.Evaluate(normT);
}

float BrindleTweakables::GetPostLoopSpeedIncreasePerRound(PlayMode mode) const {
  switch (mode) {
    case PlayMode::Insanity: return postLoopSpeedIncreasePerRoundInsanity;
    case PlayMode::Easy: return postLoopSpeedIncreasePerRoundEasy;
    case PlayMode::Challenge:
    case PlayMode::None: break;
  }
  return postLoopSpeedIncreasePerRoundChallenge;
}

// Writes straight into the members, so a failed call leaves the object partly filled. LoadFile
// therefore runs it on a new object and discards that on failure.
bool BrindleTweakables::FromJson(const nlohmann::json& j, DataReader& r, const EncounterLibrary& encounters) {
  // Must list every field read below; a field added there but not here would be refused as an
  // unknown name.
  if (!r.ExpectObject(j, "", {"postLoopSpeedIncreasePerRoundEasy", "postLoopSpeedIncreasePerRoundChallenge",
                              "postLoopSpeedIncreasePerRoundInsanity", "pointsPerRoundCurve", "maxPointsPerRound",
                              "easyModePctDistanceSlowdownMin", "easyModePctDistanceSlowdownMax",
                              "easyModePctDistanceSpeedFactor", "easyModePromptDistancePct", "loopEndRoundChallenge",
                              "loopEndRoundEasy", "loopEndRoundInsanity", "itemChanceMultiplierChallenge",
                              "itemChanceMultiplierInsanity", "itemChanceMultiplierFlatEasy",
                              "defaultDifficultyChallenge", "defaultDifficultyInsanity", "defaultDifficultyEasy",
                              "encounterDifficulties"}))
    return false;
  // The chain stops at the first bad field, in this order. The closing `true` makes each field
  // required, so a header default such as the 1 of itemChanceMultiplierFlatEasy never stands in
  // for a missing value.
  const bool fields =
      r.Float(j, "", "postLoopSpeedIncreasePerRoundEasy", postLoopSpeedIncreasePerRoundEasy, {0, 10}, true) &&
      r.Float(j, "", "postLoopSpeedIncreasePerRoundChallenge", postLoopSpeedIncreasePerRoundChallenge, {0, 10}, true) &&
      r.Float(j, "", "postLoopSpeedIncreasePerRoundInsanity", postLoopSpeedIncreasePerRoundInsanity, {0, 10}, true) &&
      r.Curve(j, "", "pointsPerRoundCurve", pointsPerRoundCurve, {0, 10}, true) &&
      r.Int(j, "", "maxPointsPerRound", maxPointsPerRound, {0, 1000000}, true) &&
      r.Float(j, "", "easyModePctDistanceSlowdownMin", easyModePctDistanceSlowdownMin, eng::kUnitRange, true) &&
      r.Float(j, "", "easyModePctDistanceSlowdownMax", easyModePctDistanceSlowdownMax, eng::kUnitRange, true) &&
      r.Float(j, "", "easyModePctDistanceSpeedFactor", easyModePctDistanceSpeedFactor, {0, 10}, true) &&
      r.Float(j, "", "easyModePromptDistancePct", easyModePromptDistancePct, eng::kUnitRange, true) &&
      r.Int(j, "", "loopEndRoundChallenge", loopEndRoundChallenge, {1, 1000}, true) &&
      r.Int(j, "", "loopEndRoundEasy", loopEndRoundEasy, {1, 1000}, true) &&
      r.Int(j, "", "loopEndRoundInsanity", loopEndRoundInsanity, {1, 1000}, true) &&
      r.Curve(j, "", "itemChanceMultiplierChallenge", itemChanceMultiplierChallenge, {0, 100}, true) &&
      r.Curve(j, "", "itemChanceMultiplierInsanity", itemChanceMultiplierInsanity, {0, 100}, true) &&
      r.Float(j, "", "itemChanceMultiplierFlatEasy", itemChanceMultiplierFlatEasy, {0, 100}, true);
  if (!fields) return false;

  // The wolves' Easy slowdown divides by this band's width.
  if (!(easyModePctDistanceSlowdownMin < easyModePctDistanceSlowdownMax))
    return r.Fail("/easyModePctDistanceSlowdownMin", "a value below easyModePctDistanceSlowdownMax");
  if (maxPointsPerRound < 0) return r.Fail("/maxPointsPerRound", "0 or more");
  if (loopEndRoundChallenge < 1) return r.Fail("/loopEndRoundChallenge", "at least 1 round");
  if (loopEndRoundEasy < 1) return r.Fail("/loopEndRoundEasy", "at least 1 round");
  if (loopEndRoundInsanity < 1) return r.Fail("/loopEndRoundInsanity", "at least 1 round");

  // Pairs each key with its member so that the three defaults share one reading path and report
  // faults under their own key.
  const struct {
    const char* key;
    LoopedEncounterDifficulty* record;
  } defaults[] = {{"defaultDifficultyChallenge", &defaultDifficultyChallenge},
                  {"defaultDifficultyInsanity", &defaultDifficultyInsanity},
                  {"defaultDifficultyEasy", &defaultDifficultyEasy}};
  for (const auto& d : defaults) {
    const std::string here = DataReader::Join("", d.key);
    // Checked first because indexing a const JSON object with a missing key is undefined.
    if (!j.contains(d.key)) return r.Fail(here, "a difficulty record (the field is required)");
    // The defaults are tied to no encounter, so no library is passed; the list below passes one to
    // resolve its names.
    if (!LoopedEncounterDifficulty::FromJson(j[d.key], here, r, nullptr, *d.record)) return false;
  }

  const std::string here = "/encounterDifficulties";
  if (!j.contains("encounterDifficulties")) return r.Fail(here, "a list of difficulty records");
  const nlohmann::json& list = j["encounterDifficulties"];
  if (!r.ExpectArray(list, here)) return false;
  // Sized once and then filled in place, so the elements do not move afterwards. An empty list is
  // accepted and sends every lookup to the defaults.
  encounterDifficulties.assign(list.size(), LoopedEncounterDifficulty{});
  for (size_t i = 0; i < list.size(); ++i)
    if (!LoopedEncounterDifficulty::FromJson(list[i], DataReader::Join(here, i), r, &encounters,
                                             encounterDifficulties[i]))
      return false;
  return true;
}

std::unique_ptr<BrindleTweakables> BrindleTweakables::LoadFile(const std::string& file,
                                                               const EncounterLibrary& encounters,
                                                               std::string& error) {
  // A palette size of 0 means this reader would refuse any palette index.
  DataReader r(file, 0);
  nlohmann::json j;
  auto tweaks = std::make_unique<BrindleTweakables>();
  // FromJson runs only on a parsed document. On either failure the reader holds the message and
  // the half-filled object is freed on return.
  if (!r.ParseFile(j) || !tweaks->FromJson(j, r, encounters)) {
    error = r.error();
    return nullptr;
  }
  return tweaks;
}

std::unique_ptr<BrindleTweakables> BrindleTweakables::Load(const std::string& dataDir,
                                                           const EncounterLibrary& encounters, std::string& error) {
  return LoadFile((std::filesystem::path(dataDir) / cFileName).string(), encounters, error);
}

BrindleTweakables* BrindleTweakables::Instance() { return dynamic_cast<BrindleTweakables*>(Tweakables::Instance()); }

}  // namespace game
