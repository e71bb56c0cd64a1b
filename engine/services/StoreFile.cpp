#include "engine/services/StoreFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

bool Taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Where the file went, or "" when it could not be moved (`why` says why). rename moves a
// link itself, never what it points at.
std::string MoveAside(const std::string& path, std::initializer_list<const char*> companions, std::string& why) {
  const std::string base = path + ".corrupt-" + Stamp();
  std::string target = base;
  for (int n = 1; n < 1000 && Taken(target); ++n) target = base + "-" + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    why = std::strerror(errno);
    return "";
  }
  for (const char* suffix : companions)
    if (Taken(path + suffix)) std::rename((path + suffix).c_str(), (target + suffix).c_str());
  return target;
}

}  // namespace

std::string NotAFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a device";
}

bool OpenStoreFile(const std::string& path, const StoreFileOpener& open, std::initializer_list<const char*> companions,
                   std::string& movedAside, std::string& why) {
  movedAside.clear();
  why.clear();
  if (!UserPaths::EnsureDir(fs::path(path).parent_path().string())) {
    why = "its folder cannot be made";
    return false;
  }
  bool unusable = false;
  if (open(why, unusable)) return true;
  if (!unusable) return false;
  std::string moveWhy;
  movedAside = MoveAside(path, companions, moveWhy);
  if (movedAside.empty()) {
    why = "it cannot be read (" + why + ") and cannot be moved aside (" + moveWhy + "); it is left as it is";
    return false;
  }
  Log::Warning("GamesStore:Open: " + path + " cannot be used (" + why + "); moved it aside to " + movedAside +
               " and started a new one");
  if (open(why, unusable)) return true;
  why = "a new one cannot be made: " + why;
  return false;
}

}  // namespace eng
