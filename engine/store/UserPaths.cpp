#include "engine/store/UserPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/GamesStore.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string gProfileDir;
std::string gAppName = "app";

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (a bare service environment): ask the password database.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // A user with no entry also gives 0 but leaves found null, so both are checked. pw_dir points
  // into buf, and the returned string copies it before buf goes.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return found->pw_dir;
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

// The XDG rule: use the variable only when it is set to an absolute path.
std::string XdgDir(const char* variable, const char* fallbackUnderHome) {
  if (!gProfileDir.empty()) return gProfileDir;
  const char* value = std::getenv(variable);
  fs::path base = (value && value[0] == '/') ? fs::path(value) : fs::path(HomeDir()) / fallbackUnderHome;
  return (base / gAppName).string();
}

}  // namespace

void UserPaths::SetProfileDir(const std::string& dir) {
  if (dir.empty()) {
    gProfileDir.clear();
    return;
  }
  std::error_code ec;
  // Made absolute now, so a later change of working directory does not move the files.
  fs::path abs = fs::absolute(dir, ec);
  gProfileDir = (ec ? fs::path(dir) : abs).lexically_normal().string();
  // "a/b/" normalises to "a/b/"; keep the form without the trailing separator.
  while (gProfileDir.size() > 1 && gProfileDir.back() == '/') gProfileDir.pop_back();
}

const std::string& UserPaths::ProfileDir() { return gProfileDir; }

void UserPaths::SetAppName(const std::string& name) { gAppName = name.empty() ? std::string("app") : name; }
const std::string& UserPaths::AppName() { return gAppName; }

std::string UserPaths::ConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }
std::string UserPaths::StateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }
std::string UserPaths::DataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
std::string UserPaths::CacheDir() {
  return gProfileDir.empty() ? XdgDir("XDG_CACHE_HOME", ".cache") : (fs::path(gProfileDir) / "cache").string();
}

std::string UserPaths::SettingsFile() { return (fs::path(ConfigDir()) / "settings.json").string(); }
std::string UserPaths::LogFile() { return (fs::path(StateDir()) / (gAppName + ".log")).string(); }
std::string UserPaths::DatabaseFile() { return (fs::path(DataDir()) / GamesStore::cFileName).string(); }

std::string UserPaths::DeviceSecretFile() { return (fs::path(DataDir()) / "device.secret").string(); }

bool UserPaths::EnsureDir(const std::string& dir) {
  if (dir.empty()) return true;  // the current directory
  // Walk down from the root so each missing level is made with mode 0700.
  fs::path partial;
  for (const fs::path& part : fs::path(dir)) {
    partial /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    // EEXIST also covers a plain file at this level, so the stat below settles whether dir is
    // really a directory.
    if (mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    Log::Warning("UserPaths:EnsureDir: cannot create " + partial.string() + ": " + std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Log::Warning("UserPaths:EnsureDir: " + dir + " exists but is not a directory");
    return false;
  }
  return true;
}

}  // namespace eng
