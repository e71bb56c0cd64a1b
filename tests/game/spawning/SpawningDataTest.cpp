#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/EncounterLibrary.h"
#include "tests/support/TempPath.h"

namespace fs = std::filesystem;
using game::BrindleTweakables;
using game::Encounter;
using game::EncounterLibrary;
using nlohmann::json;

namespace {

// Palette size handed to the loader, so the valid indices are 0 to 26. The bad index 27 in the
// cases and the final count of 27 colours both depend on it.
constexpr int kPalette = 27;
const std::string kData = std::string(TUFTON_SOURCE_DIR) + "/data";

// A scratch data folder holding one good encounter and a lists file naming it everywhere.
class SpawningDataFiles : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = TestTempPath("spawning-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "encounters");
    Write("encounters/good.json", GoodEncounter());
    json lists;
    for (const char* k : {"challengeRampEncounters", "challengeLoopEncounters", "insanityRampEncounters",
                          "insanityLoopEncounters", "easyRampEncounters", "easyLoopEncounters"})
      lists[k] = {"good"};
    Write("encounters/lists.json", lists);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& rel, const json& j) { std::ofstream(dir / rel) << j.dump(1); }
  static json GoodEncounter() {
    return json::parse(R"({"waves": [
      {"type": "Fixed", "baseSpeed": 80, "fixedData": {"enemies": [{"colorPairIndex": 2, "relativeTime": 0}]}},
      {"type": "Randomized", "baseSpeed": 90, "randomizedData": {"spawnFrequency": 2, "spawnCount": 3,
        "colorTable": [{"enabled": false, "idx": 4}, {"enabled": true, "idx": 26}]}}]})");
  }
};

}  // namespace

TEST_F(SpawningDataFiles, BrokenEncounterIsRefusedNamingFileAndPlace) {
  struct Case {
    const char* what;
    const char* pointer;  // where in the good encounter to put `value`
    // Held as json so that a row can supply a boolean, a number, text or an array.
    json value;
    // It can differ from `pointer`: switching off colorTable/1 is reported against colorTable as a
    // whole, since no single entry is at fault.
    const char* place;    // expected in the message
  } cases[] = {
      {"no enabled colour", "/waves/1/randomizedData/colorTable/1/enabled", false,
       "/waves/1/randomizedData/colorTable: expected at least one entry"},
      {"palette index past the end", "/waves/1/randomizedData/colorTable/0/idx", 27,
       "/waves/1/randomizedData/colorTable/0/idx: expected a palette index from 0 to 26"},
      {"negative layer", "/waves/0/fixedData/enemies/0/extraColorPairs", json::array({1, -1}),
       "/waves/0/fixedData/enemies/0/extraColorPairs/1: expected a palette index"},
      {"unknown wave type", "/waves/0/type", "Mixed", "/waves/0/type: expected \"Fixed\" or \"Randomized\""},
      {"misspelt field", "/waves/0/fixedData/enemies/0/relativeTme", 1, "/waves/0/fixedData/enemies/0/relativeTme"},
      {"text for a number", "/waves/1/randomizedData/spawnCount", "3", "/waves/1/randomizedData/spawnCount: expected"},
      {"inverted range", "/waves/1/randomizedData/superWolfMin", 2, "/waves/1/randomizedData/superWolfMin: expected"},
      // Numbers no designer means, which would start a run that never leaves its first round.
      {"speed beyond a float", "/waves/0/baseSpeed", 1e308,
       "/waves/0/baseSpeed: expected a number from 0 to 2000 (1e+308 is out of range"},
      {"speed beyond an int", "/waves/1/baseSpeed", 2147483648.0, "/waves/1/baseSpeed: expected a number from 0 to 2000"},
      {"endless wait", "/waves/0/fixedData/enemies/0/relativeTime", 1e308,
       "/waves/0/fixedData/enemies/0/relativeTime: expected a number from 0 to 600"},
      {"speed offset", "/waves/1/randomizedData/speedOffsetMin", -1e308,
       "/waves/1/randomizedData/speedOffsetMin: expected a number from -1000 to 1000 (-1e+308"},
      {"wolf count", "/waves/1/randomizedData/spawnCount", 4294967296LL,
       "/waves/1/randomizedData/spawnCount: expected a whole number from 1 to 1000 (4294967296 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json broken = GoodEncounter();
    // A pointer to a missing key adds it, which is how extraColorPairs, the misspelt relativeTme
    // and speedOffsetMin get into an encounter that lacks them. Index 27 goes into the disabled
    // colour entry, so the range has to be checked there too.
    broken[json::json_pointer(c.pointer)] = c.value;
    Write("encounters/good.json", broken);
    // Declared inside the loop so that a message left by an earlier row cannot satisfy this one.
    std::string error;
    EXPECT_EQ(EncounterLibrary::Load(dir.string(), kPalette, error), nullptr);
    // The full path, a colon and the place must stand together. Searching instead of comparing
    // lets the message carry on after the expected part.
    EXPECT_NE(error.find((dir / "encounters" / "good.json").string() + ": " + c.place), std::string::npos) << error;
  }
}

TEST_F(SpawningDataFiles, ListsAndTuningMustNameExistingEncounters) {
  std::string error;
  // The untouched folder has to load first, or the refusals below could have some other cause.
  ASSERT_NE(EncounterLibrary::Load(dir.string(), kPalette, error), nullptr) << error;

  json lists = json::parse(std::ifstream(dir / "encounters/lists.json"));
  // The good name stays at index 0 and the missing one goes to index 1, which is why the message
  // must point at /easyLoopEncounters/1.
  lists["easyLoopEncounters"] = {"good", "gone"};
  Write("encounters/lists.json", lists);
  EXPECT_EQ(EncounterLibrary::Load(dir.string(), kPalette, error), nullptr);
  EXPECT_NE(error.find("lists.json: /easyLoopEncounters/1: expected the name of a file"), std::string::npos) << error;

  // The lists are mended because the tuning checks below need a real library to look names up in.
  lists["easyLoopEncounters"] = {"good"};
  Write("encounters/lists.json", lists);
  auto lib = EncounterLibrary::Load(dir.string(), kPalette, error);
  ASSERT_NE(lib, nullptr) << error;

  // The shipped tuning with one record pointing at an encounter that is not there.
  json tweaks = json::parse(std::ifstream(kData + "/tweakables.json"));
  // Cuts the records down to the first, so the one altered next is certain to be at index 0. The
  // right side is built as a copy before the old array is replaced.
  tweaks["encounterDifficulties"] = json::array({tweaks["encounterDifficulties"][0]});
  tweaks["encounterDifficulties"][0]["encounter"] = "gone";
  Write("tweakables.json", tweaks);
  EXPECT_EQ(BrindleTweakables::Load(dir.string(), *lib, error), nullptr);
  EXPECT_NE(error.find("tweakables.json: /encounterDifficulties/0/encounter: expected the name of an encounter"),
            std::string::npos)
      << error;

  // Record 0 still names the missing encounter here, yet the message must report the absent key.
  tweaks.erase("loopEndRoundEasy");
  Write("tweakables.json", tweaks);
  EXPECT_EQ(BrindleTweakables::Load(dir.string(), *lib, error), nullptr);
  EXPECT_NE(error.find("tweakables.json: /loopEndRoundEasy: expected a value"), std::string::npos) << error;
}

TEST_F(SpawningDataFiles, TuningNumbersBeyondReasonAreRefusedWithTheirRange) {
  std::string error;
  auto lib = EncounterLibrary::Load(dir.string(), kPalette, error);
  ASSERT_NE(lib, nullptr) << error;
  const json shipped = json::parse(std::ifstream(kData + "/tweakables.json"));
  struct Case {
    const char* pointer;
    json value;
    const char* message;
  } cases[] = {
      {"/postLoopSpeedIncreasePerRoundChallenge", 1e308,
       "/postLoopSpeedIncreasePerRoundChallenge: expected a number from 0 to 10 (1e+308 is out of range"},
      {"/postLoopSpeedIncreasePerRoundEasy", -1e308, "/postLoopSpeedIncreasePerRoundEasy: expected a number from 0 to 10"},
      // Paid as points; past a sane range it would overflow the score.
      {"/pointsPerRoundCurve/1/1", 1e308, "/pointsPerRoundCurve: expected a curve (/1/1: 1e+308 is out of range"},
      {"/maxPointsPerRound", 2147483648LL, "/maxPointsPerRound: expected a whole number from 0 to 1000000"},
      {"/defaultDifficultyEasy/speedFactorMax", 1e39, "/defaultDifficultyEasy/speedFactorMax: expected a number from 0 to 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    json tweaks = shipped;
    // With no records there are no encounter names to look up in the small scratch library,
    // leaving the changed number as the thing to refuse.
    tweaks["encounterDifficulties"] = json::array();
    // The values sit past the limits of common types as well as the allowed ranges: 2147483648 is
    // one more than a 32-bit int holds, and 1e39 is above the largest float, about 3.4e38.
    tweaks[json::json_pointer(c.pointer)] = c.value;
    Write("tweakables.json", tweaks);
    EXPECT_EQ(BrindleTweakables::Load(dir.string(), *lib, error), nullptr);
    EXPECT_NE(error.find((dir / "tweakables.json").string() + ": " + c.message), std::string::npos) << error;
  }
}

TEST(SpawningData, ShippedDataLoadsAndTeachesColoursInDiscoveryOrder) {
  std::string error;
  auto lib = EncounterLibrary::Load(kData, kPalette, error);
  ASSERT_NE(lib, nullptr) << error;
  auto tweaks = BrindleTweakables::Load(kData, *lib, error);
  ASSERT_NE(tweaks, nullptr) << error;

  for (const auto& [ramp, loop] : {std::pair{&lib->challengeRampEncounters, &lib->challengeLoopEncounters},
                                   std::pair{&lib->easyRampEncounters, &lib->easyLoopEncounters},
                                   std::pair{&lib->insanityRampEncounters, &lib->insanityLoopEncounters}}) {
    // Colours first appear in palette order (the discovery order), so no round skips ahead,
    // and a layer only ever shows a colour already met by the end of its round's teaching.
    std::vector<const Encounter*> run(ramp->begin(), ramp->end());
    // Ramp first, then one pass of the loop, so a colour may be introduced in either part.
    run.insert(run.end(), loop->begin(), loop->end());
    // A vector and not a set, because the order of first appearance is what gets compared below.
    std::vector<int> met;
    for (const Encounter* e : run) {
      SCOPED_TRACE(e->name);
      for (int c : e->GetColorList())
        if (std::find(met.begin(), met.end(), c) == met.end()) met.push_back(c);
      // Runs after this encounter's own colours have been added, so a layer may use a colour first
      // taught in the same encounter but not one from a later encounter.
      for (const auto& w : e->waves)
        for (const auto& wolf : w.fixedData.enemies)
          for (int layer : wolf.extraColorPairs)
            EXPECT_NE(std::find(met.begin(), met.end(), layer), met.end()) << "layer " << layer;
    }
    std::vector<int> inOrder(met.size());
    // Builds 0, 1, 2 and so on, as long as `met`. If colours were met as 0, 1, 3, 2, the
    // comparison would fail at the third place.
    for (size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = static_cast<int>(i);
    EXPECT_EQ(met, inOrder);
    // The comparison above takes its length from `met`, so a run that stopped at colour 20 would
    // still pass it. The count catches that.
    EXPECT_EQ(met.size(), 27u) << "every colour is met before the loop repeats";
  }
}
