#pragma once
#include <cstdint>
#include <string>

namespace eng {
struct SubmissionState;
}

namespace game {

// Every achievement, by the name the data file and the code use for it.
#define TUFTON_ACHIEVEMENTS(X)                                                                                      \
  X(cgcChallengeScore) X(cgcInsanityScore) X(cgcUsedAllItems) X(cgcCompletedTutorial) X(cgcLoadedPractice)         \
  X(cgcDefeatedMegaWolf) X(cgcCloseCall) X(cgcAllAnimals) X(cgcNoShield) X(cgcNoItems) X(cgcAllColors)              \
  X(cgcDiscoverNonColor) X(cgcMaxMultiplier) X(cgcFourKill) X(cgcFiveKill) X(cgcAllBackgrounds) X(cgcDailyStreak) \
  X(cgcDailyTopTenth)

// The service's id of each achievement: one game's own, part of its catalog.
struct AchievementIds {
#define TUFTON_ACHIEVEMENT_ID(name) std::string name;
  TUFTON_ACHIEVEMENTS(TUFTON_ACHIEVEMENT_ID)
#undef TUFTON_ACHIEVEMENT_ID
};

// Decides when the player has earned one of the achievements and hands each to
// the games service as 100 % progress. Some unlock on the spot (the code that sees the
// event calls MarkComplete); the rest are conditions over remembered state that
// Evaluate re-checks whenever that state changes.
class Achievements {
 public:
  static inline const std::string cppUsedItems = "UsedItems";
  static inline const std::string cppVisitedBackgrounds = "VisitedBackgrounds";
  static constexpr int cNoItemsScoreToAchieve = 3000000;
  static constexpr int cNoShieldScoreToAchieve = 5000000;
  static constexpr int cChallengeScoreToAchieve = 6000000;
  static constexpr int cInsanityScoreToAchieve = 10000000;

  // The service's ids of the achievements, as the scene's catalog has them (authored in
  // data/services.json); without a catalog they are empty, and empty ids unlock nothing.
#define TUFTON_ACHIEVEMENT_ID(name) static const std::string& name();
  TUFTON_ACHIEVEMENTS(TUFTON_ACHIEVEMENT_ID)
#undef TUFTON_ACHIEVEMENT_ID

  // The names the data file uses for each id, and where the id goes.
  struct Slot {
    const char* name;
    std::string AchievementIds::*id;
  };
  static const Slot* Slots(int& count);

  // Per-play flags of the scene being run: cleared when a play state becomes active.
  static bool& mUsedShield();
  static bool& mUsedAnyItem();

  // Unlocks `id` (100 % progress); an empty id does nothing.
  static void MarkComplete(const std::string& id);
  // An item kind (its ItemType value; -1 is None) was used. The magic wand's use is not
  // reported here.
  static void SetItemTypeUsed(int itemType);
  // A background (its eBackground value: Forest 0, War 1, Peace 2, Field 3) was shown.
  static void SetBackgroundVisited(int backgroundType);
  static void Evaluate();
  static bool HasUsedAllItems();
  static bool HasVisitedAllBackgrounds();
  static void ResetPerPlaythroughStats();
  // One beam killed `numberKilled` wolves (called when more than one).
  static void EvaluateBeamKills(int numberKilled);
  // A round was recorded as completed.
  static void EvaluateFurthestRound();
  // A board of the day's run placed the player `rank` of `total` (an online board: the
  // local one holds only this device's players). The top tenth unlocks, which takes at
  // least ten players.
  static void EvaluateDailyRank(int64_t rank, int64_t total);
  static bool IsInTopTenth(int64_t rank, int64_t total);
  // The latest score as the games service followed it: a day's run the world's server
  // proved is judged by its place on that day's board, once per place it reports.
  static void EvaluateSubmission(const eng::SubmissionState& state);

  // Names of the item kinds and backgrounds by value, for the log ("Shield", "Forest").
  static const char* ItemTypeName(int itemType);
  static const char* BackgroundName(int backgroundType);
  static constexpr int cItemTypeCount = 8;    // MagicWand 0 .. Fairy 7
  static constexpr int cBackgroundCount = 4;  // Forest 0 .. Field 3
};

}  // namespace game
