#include "app/ScoresReport.h"

#include <ctime>
#include <filesystem>
#include <iostream>

#include "engine/core/UtcDate.h"
#include "engine/render/TextFormat.h"
#include "engine/services/GamesStore.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/ServiceScreens.h"
#include "engine/store/UserPaths.h"
#include "game/services/ServiceCatalog.h"

namespace app {

namespace {

// Width is counted in characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so
// "é" counts as one and gets four spaces at width 5. Longer text is returned uncut, and that early
// return also keeps width - chars from wrapping around.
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
    if (b.period == "day") {
      // A board for each UTC day: the last thirty days that have scores, newest first.
      out += b.title + " leaderboard (" + b.id + "), the last 30 days\n";
      const int64_t today = eng::utc::DayOfUtcSeconds(static_cast<int64_t>(std::time(nullptr)));
      bool any = false;
      for (int64_t day = today; day > today - 30; --day) {
        const std::string id = eng::DayBoardId(b.id, day);
        const auto top = store.Top(id, 1);
        if (top.empty()) continue;
        any = true;
        auto mine = store.EntryOf(id, me);
        out += "  " + eng::utc::FormatDate(day) + "  best " + Pad(top.front().playerName, 24, false) + " " +
               Pad(eng::FormatGrouped(top.front().score), 13, true) +
               (mine ? "  you #" + std::to_string(mine->rank) + " " + eng::FormatGrouped(mine->score) : "") + "\n";
      }
      if (!any) out += "  no scores yet\n";
      out += "\n";
      continue;
    }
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

#ifndef __EMSCRIPTEN__
std::string WorldReport(eng::OnlineApi& api, const std::vector<eng::LeaderboardDefinition>& boards, int rows, bool& ok) {
  ok = true;
  std::string out;
  // Only a device that has played on this server has a place on it: no account is made here.
  const eng::ServiceResult signIn = api.SignIn(false);
  const struct {
    eng::BoardPeriod period;
    const char* name;
  } periods[] = {{eng::BoardPeriod::AllTime, "all time"}, {eng::BoardPeriod::Today, "today"},
                 {eng::BoardPeriod::ThisWeek, "this week"}};
  const int64_t today = eng::utc::DayOfUtcSeconds(static_cast<int64_t>(std::time(nullptr)));
  for (const auto& b : boards) {
    // A board of days (the daily challenge) is one board a day, not a board with periods:
    // today's is shown.
    const bool days = b.period == "day";
    for (const auto& p : periods) {
      if (days && p.period != eng::BoardPeriod::Today) continue;
      eng::LeaderboardPage page;
      const eng::ServiceResult r = api.LoadBoard(days ? eng::DayBoardId(b.id, today) : b.id, p.period, rows, page);
      if (!r.ok()) {
        ok = false;
        return out + "World boards: " + r.message + "\n";
      }
      out += "World " + b.title + " leaderboard, " + p.name + " (" + page.periodKey + ", " +
             std::to_string(page.total) + (page.total == 1 ? " player)\n" : " players)\n");
      if (page.top.empty()) out += "  no verified scores yet\n";
      for (const auto& e : page.top)
        out += "  " + Pad("#" + std::to_string(e.rank), 5, false) + " " + Pad(e.playerName, 24, false) + " " +
               Pad(eng::FormatGrouped(e.score), 13, true) + "\n";
      if (page.hasLocalEntry)
        out += "  you (" + api.name() + "): #" + std::to_string(page.localEntry.rank) + " with " +
               eng::FormatGrouped(page.localEntry.score) + "\n";
      else if (signIn.ok())
        out += "  you (" + api.name() + "): no verified score here yet\n";
      else
        out += "  you: no place (" + signIn.message + ")\n";
      out += "\n";
    }
  }
  return out;
}
#endif

int PrintScores(const std::string& dataDir, const std::string& serviceUrl) {
  std::string error;
  const std::optional<game::ServiceCatalog> catalog = game::ServiceCatalog::Load(dataDir, error);
  if (!catalog) {
    std::cerr << "tufton: " << error << "\n";
    return 1;
  }
  const std::string path = eng::UserPaths::DatabaseFile();
  std::error_code ec;
  int status = 0;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    std::cout << "No games recorded yet (there is no " << path << ").\n";
  } else {
    // Only printed: the file is read as it is, never made, moved, mended or brought up to date.
    eng::GamesStore store;
    if (!store.OpenForReading(path)) {
      std::cerr << "tufton: cannot read the games store " << path << ": " << store.lastError() << "\n";
      return 1;
    }
    if (!store.damaged().empty())
      std::cout << "The games store " << path << " is damaged (" << store.damaged()
                << "); what still reads is below, and the game saves what it can at its next start.\n\n";
    std::cout << ScoresReport(store, catalog->leaderboards, catalog->achievements, 50);
  }
#ifndef __EMSCRIPTEN__
  if (!serviceUrl.empty()) {
    std::cout << "\nGames server " << serviceUrl << "\n\n";
    eng::OnlineApi api(serviceUrl, eng::UserPaths::DeviceSecretFile());
    bool ok = true;
    std::cout << WorldReport(api, catalog->leaderboards, 10, ok);
    if (!ok) status = 1;
  }
#else
  (void)serviceUrl;
#endif
  return status;
}

}  // namespace app
