#include "app/ScoresReport.h"

#include <filesystem>
#include <iostream>

#include "engine/render/TextFormat.h"
#include "engine/services/GamesStore.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/ServiceScreens.h"
#include "engine/store/UserPaths.h"
#include "game/services/ServiceCatalog.h"

namespace app {

namespace {

std::string Pad(const std::string& s, size_t width, bool right) {
  size_t chars = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++chars;
  if (chars >= width) return s;
  const std::string fill(width - chars, ' ');
  return right ? fill + s : s + fill;
}

}  // namespace

std::string ScoresReport(eng::GamesStore& store, const std::vector<eng::LeaderboardDefinition>& boards,
                         const std::vector<eng::AchievementDefinition>& achievements, int rows) {
  std::string out;
  const std::string me = store.LocalName().value_or(eng::LocalGamesService::cDefaultName);
  for (const auto& b : boards) {
    out += b.title + " leaderboard (" + b.id + ")\n";
    const auto top = store.Top(b.id, rows);
    if (top.empty()) out += "  no scores yet\n";
    for (const auto& e : top)
      out += "  " + Pad("#" + std::to_string(e.rank), 5, false) + " " + Pad(e.playerName, 24, false) + " " +
             Pad(eng::FormatGrouped(e.score), 13, true) + "  " + eng::ServiceScreens::FormatDate(e.submittedAt) +
             (e.playerName == me ? "  <- you" : "") + "\n";
    if (auto mine = store.EntryOf(b.id, me); mine && mine->rank > rows)
      out += "  ...\n  " + Pad("#" + std::to_string(mine->rank), 5, false) + " " + Pad(me, 24, false) + " " +
             Pad(eng::FormatGrouped(mine->score), 13, true) + "  " + eng::ServiceScreens::FormatDate(mine->submittedAt) +
             "  <- you\n";
    out += "\n";
  }
  const auto records = store.Achievements();
  int unlocked = 0;
  std::string list;
  for (const auto& a : achievements) {
    const eng::AchievementRecord* rec = nullptr;
    for (const auto& r : records)
      if (r.id == a.id) rec = &r;
    const bool done = rec && rec->completed;
    unlocked += done;
    list += std::string("  [") + (done ? "x" : " ") + "] " + Pad(a.title, 22, false) + " " +
            (done ? "unlocked " + eng::ServiceScreens::FormatDate(rec->unlockedAt) : "locked") + "  - " + a.description +
            "\n";
  }
  out += "Achievements: " + std::to_string(unlocked) + " of " + std::to_string(achievements.size()) + " unlocked\n" + list;
  return out;
}

int PrintScores(const std::string& dataDir) {
  std::string error;
  if (!game::ServiceCatalog::Load(dataDir, error)) {
    std::cerr << "tufton: " << error << "\n";
    return 1;
  }
  const std::string path = eng::UserPaths::DatabaseFile();
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    std::cout << "No games recorded yet (there is no " << path << ").\n";
    return 0;
  }
  // Only printed: the file is read as it is, never made, moved, mended or brought up to date.
  eng::GamesStore store;
  if (!store.OpenForReading(path)) {
    std::cerr << "tufton: cannot read the games store " << path << ": " << store.lastError() << "\n";
    return 1;
  }
  if (!store.damaged().empty())
    std::cout << "The games store " << path << " is damaged (" << store.damaged()
              << "); what still reads is below, and the game saves what it can at its next start.\n\n";
  std::cout << ScoresReport(store, game::ServiceCatalog::Leaderboards(), game::ServiceCatalog::AchievementList(), 50);
  return 0;
}

}  // namespace app
