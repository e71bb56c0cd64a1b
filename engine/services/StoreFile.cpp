/*
 * Runs a store's opener at most twice, moving the old file aside between the tries. The first
 * try's `unusable` flag decides: unset, the failure is final and the file stays put; set, the file
 * is renamed and the opener runs again on the freed path.
 */
#include "engine/services/StoreFile.h"

#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/store/UserPaths.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string Stamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The stamp takes 15 characters (8 + 1 + 6) plus the terminator.
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Where the file went, or "" when it could not be moved (logged).
std::string MoveAside(const std::string& path, std::initializer_list<const char*> companions) {
  const std::string target = path + ".corrupt-" + Stamp();
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    Log::Warning("GamesStore:Open: cannot move " + path + " aside: " + ec.message());
    return "";
  }
  // Companions follow only once the main file has moved, so a failed move leaves the set together.
  // Suffix "-x" turns "a-x" into "a.corrupt-<stamp>-x".
  for (const char* suffix : companions) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, target + suffix, ignored);
  }
  return target;
}

}  // namespace

bool OpenStoreFile(const std::string& path, const StoreFileOpener& open, std::initializer_list<const char*> companions,
                   std::string& movedAside) {
  movedAside.clear();
  if (!UserPaths::EnsureDir(fs::path(path).parent_path().string())) {
    Log::Error("GamesStore:Open: cannot make the folder for " + path);
    return false;
  }
  std::string why;
  bool unusable = false;
  if (open(why, unusable)) return true;
  if (!unusable) {
    Log::Error("GamesStore:Open: cannot open " + path + ": " + why);
    return false;
  }
  movedAside = MoveAside(path, companions);
  if (movedAside.empty()) {
    Log::Error("GamesStore:Open: " + path + " cannot be read (" + why + ") and cannot be moved aside; it is left as it is");
    return false;
  }
  Log::Warning("GamesStore:Open: " + path + " cannot be read (" + why + "); moved it aside to " + movedAside +
               " and started a new one");
  // `unusable` is not looked at again, so a second failure ends here, with `movedAside` still
  // naming the old file.
  if (open(why, unusable)) return true;
  Log::Error("GamesStore:Open: cannot make a new " + path + ": " + why);
  return false;
}

}  // namespace eng
