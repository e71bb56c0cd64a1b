#include "game/services/Achievements.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/GamesService.h"
#include "engine/store/Settings.h"
#include "game/frame/GameRoot.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"

namespace game {

namespace {

// Indexed by the item number, which is also its bit in the mask, so the order must follow
// ItemType.
const char* const kItemTypeNames[Achievements::cItemTypeCount] = {
    "MagicWand", "Shield", "Pocketwatch", "Entangling", "GustOfWind", "RainbowBeam", "Lightning", "Fairy"};
const char* const kBackgroundNames[Achievements::cBackgroundCount] = {"Forest", "War", "Peace", "Field"};
constexpr int kShield = 1;

struct PlayFlags : eng::SceneState {
  bool usedShield = false;
  bool usedAnyItem = false;
};
PlayFlags& Flags() { return eng::Scene::CurrentState<PlayFlags>(); }

// The service's latest verdict on a proven score the scene's game has looked at: asked
// every frame, the same verdict is looked at once. Each game's own, as its service is.
struct SeenVerdict : eng::SceneState {
  uint64_t serial = 0;
  int64_t rank = 0, total = 0;
};

const Achievements::Slot kSlots[] = {
#define TUFTON_ACHIEVEMENT_SLOT(name) {#name, &AchievementIds::name},
    TUFTON_ACHIEVEMENTS(TUFTON_ACHIEVEMENT_SLOT)
#undef TUFTON_ACHIEVEMENT_SLOT
};

const AchievementIds& Ids() {
  static const AchievementIds none;
  const ServiceCatalog* catalog = ServiceCatalog::Instance();
  return catalog ? catalog->ids : none;
}

}  // namespace

#define TUFTON_ACHIEVEMENT_ID(name) \
  const std::string& Achievements::name() { return Ids().name; }
TUFTON_ACHIEVEMENTS(TUFTON_ACHIEVEMENT_ID)
#undef TUFTON_ACHIEVEMENT_ID

bool& Achievements::mUsedShield() { return Flags().usedShield; }
bool& Achievements::mUsedAnyItem() { return Flags().usedAnyItem; }

const Achievements::Slot* Achievements::Slots(int& count) {
  count = static_cast<int>(sizeof(kSlots) / sizeof(kSlots[0]));
  return kSlots;
}

const char* Achievements::ItemTypeName(int t) {
  if (t < 0) return "None";
  return t < cItemTypeCount ? kItemTypeNames[t] : "Unknown";
}

const char* Achievements::BackgroundName(int b) {
  if (b < 0) return "None";
  return b < cBackgroundCount ? kBackgroundNames[b] : "Unknown";
}

void Achievements::MarkComplete(const std::string& id) {
  if (!id.empty()) SocialServices::AddAchievementProgress(id, 100);
}

void Achievements::SetItemTypeUsed(int t) {
  eng::Log::Info(std::string("Marking item ") + ItemTypeName(t) + " used");
  // Bit 31 is the sign bit of a 32-bit int, so 30 is the highest number stored.
  if (t < 0 || t >= 31) return;
  // OR keeps the earlier bits: a mask of 2 (Shield) with t = 2 becomes 2 | 4 = 6, and a repeated
  // use changes nothing.
  eng::Settings::SetInt(cppUsedItems, eng::Settings::GetInt(cppUsedItems, 0) | (1 << t));
  eng::Settings::Save();
  // Set before Evaluate, so that this very use already counts against cgcNoItems, and a shield
  // against cgcNoShield.
  mUsedAnyItem() = true;
  if (t == kShield) mUsedShield() = true;
  Evaluate();
}

void Achievements::SetBackgroundVisited(int b) {
  eng::Log::Info(std::string("Marking background ") + BackgroundName(b) + " visited");
  if (b < 0 || b >= 31) return;
  eng::Settings::SetInt(cppVisitedBackgrounds, eng::Settings::GetInt(cppVisitedBackgrounds, 0) | (1 << b));
  eng::Settings::Save();
  Evaluate();
}

bool Achievements::HasUsedAllItems() {
  const int used = eng::Settings::GetInt(cppUsedItems, 0);
  // The magic wand (0) never counts.
  for (int t = 1; t < cItemTypeCount; ++t)
    if ((used & (1 << t)) == 0) return false;
  // Reached only when bits 1 to 7 are all set, together 254.
  return true;
}

bool Achievements::HasVisitedAllBackgrounds() {
  const int visited = eng::Settings::GetInt(cppVisitedBackgrounds, 0);
  for (int b = 0; b < cBackgroundCount; ++b)
    if ((visited & (1 << b)) == 0) return false;
  return true;
}

void Achievements::Evaluate() {
  if (HasUsedAllItems()) MarkComplete(cgcUsedAllItems());
  if (HasVisitedAllBackgrounds()) MarkComplete(cgcAllBackgrounds());
  if (const std::optional<long long> runScore = GameRoot::PlayerScore()) {
    const long long score = *runScore;
    const eGameStateType type = GameRoot::GetGameType();
    if (type == eGameStateType::Challenge && score > cChallengeScoreToAchieve)
      MarkComplete(cgcChallengeScore());
    else if (type == eGameStateType::Insanity && score > cInsanityScoreToAchieve)
      MarkComplete(cgcInsanityScore());
    if (!mUsedShield() && score > cNoShieldScoreToAchieve) MarkComplete(cgcNoShield());
    if (!mUsedAnyItem() && score > cNoItemsScoreToAchieve) MarkComplete(cgcNoItems());
  }
  if (GameRoot::HasLearnedAllColors()) MarkComplete(cgcAllColors());
}

// Without this a shield used in an earlier play of the same scene would still block cgcNoShield.
// The masks in Settings are left alone.
void Achievements::ResetPerPlaythroughStats() {
  mUsedShield() = false;
  mUsedAnyItem() = false;
}

void Achievements::EvaluateBeamKills(int n) {
  // Exactly three and exactly four kills; more unlocks nothing.
  if (n == 3) MarkComplete(cgcFourKill());
  else if (n == 4) MarkComplete(cgcFiveKill());
}

void Achievements::EvaluateFurthestRound() {
  if (const std::optional<int> furthest = GameRoot::PlayerFurthestRound(); furthest && *furthest >= 50)
    MarkComplete(cgcDiscoverNonColor());
}

bool Achievements::IsInTopTenth(int64_t rank, int64_t total) {
  // Integer only: rank r of n is in the top tenth when 10 r <= n.
  return rank >= 1 && total >= 1 && rank <= total / 10;
}

void Achievements::EvaluateDailyRank(int64_t rank, int64_t total) {
  if (IsInTopTenth(rank, total)) MarkComplete(cgcDailyTopTenth());
}

void Achievements::EvaluateSubmission(const eng::SubmissionState& state) {
  if (state.where != eng::SubmissionState::Where::Verified || state.worldTotal <= 0) return;
  std::string base;
  int64_t day = 0;
  if (!eng::SplitDayBoardId(state.board, base, day) || base != GameRoot::LeaderboardDailyId()) return;
  SeenVerdict& seen = eng::Scene::CurrentState<SeenVerdict>();
  if (state.serial == seen.serial && state.worldRank == seen.rank && state.worldTotal == seen.total) return;
  seen.serial = state.serial;
  seen.rank = state.worldRank;
  seen.total = state.worldTotal;
  EvaluateDailyRank(state.worldRank, state.worldTotal);
}

}  // namespace game
