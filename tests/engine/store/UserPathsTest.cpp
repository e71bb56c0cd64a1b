#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/UserPaths.h"

namespace fs = std::filesystem;
using eng::UserPaths;

namespace {

// Sets environment variables for one test and puts the old values back afterwards; the
// application is named "tufton" meanwhile.
class EnvGuard {
 public:
  EnvGuard() : name_(UserPaths::AppName()) { UserPaths::SetAppName("tufton"); }
  void Set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvGuard() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    UserPaths::SetProfileDir("");
    UserPaths::SetAppName(name_);
  }

 private:
  std::string name_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserPaths, FollowTheXdgDirectoriesAndFallBackToHome) {
  struct Case {
    const char* name;
    const char* config;
    const char* state;
    const char* data;
    std::string settings, log, db;
  };
  const std::vector<Case> cases = {
      {"variables set", "/x/cfg", "/x/st", "/x/dat", "/x/cfg/tufton/settings.json", "/x/st/tufton/tufton.log",
       "/x/dat/tufton/games.db"},
      {"variables unset", nullptr, nullptr, nullptr, "/home/u/.config/tufton/settings.json",
       "/home/u/.local/state/tufton/tufton.log", "/home/u/.local/share/tufton/games.db"},
      // Empty or relative values are not to be used.
      {"variables empty or relative", "", "rel/state", "", "/home/u/.config/tufton/settings.json",
       "/home/u/.local/state/tufton/tufton.log", "/home/u/.local/share/tufton/games.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the old values are back before the next case sets its own.
    EnvGuard env;
    env.Set("HOME", "/home/u");
    env.Set("XDG_CONFIG_HOME", c.config);
    env.Set("XDG_STATE_HOME", c.state);
    env.Set("XDG_DATA_HOME", c.data);
    EXPECT_EQ(UserPaths::SettingsFile(), c.settings);
    EXPECT_EQ(UserPaths::LogFile(), c.log);
    EXPECT_EQ(UserPaths::DatabaseFile(), c.db);
  }
}

// The folders and the log are named after the application, whatever it is.
TEST(UserPaths, TheApplicationsNameNamesItsFoldersAndLog) {
  EnvGuard env;
  env.Set("HOME", "/home/u");
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("XDG_STATE_HOME", nullptr);
  UserPaths::SetAppName("lamb");
  EXPECT_EQ(UserPaths::SettingsFile(), "/home/u/.config/lamb/settings.json");
  EXPECT_EQ(UserPaths::LogFile(), "/home/u/.local/state/lamb/lamb.log");
}

TEST(UserPaths, ProfileDirHoldsEveryUserFile) {
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", "/x/cfg");
  // While a profile is set, XDG_CONFIG_HOME is passed over and the files sit right in the profile,
  // with no "tufton" level. The trailing slash is dropped.
  UserPaths::SetProfileDir("/tmp/p/");
  EXPECT_EQ(UserPaths::ProfileDir(), "/tmp/p");
  EXPECT_EQ(UserPaths::SettingsFile(), "/tmp/p/settings.json");
  EXPECT_EQ(UserPaths::LogFile(), "/tmp/p/tufton.log");
  EXPECT_EQ(UserPaths::DatabaseFile(), "/tmp/p/games.db");

  // A relative profile is fixed against the working directory at the time it is given.
  UserPaths::SetProfileDir("rel/p");
  EXPECT_EQ(fs::path(UserPaths::SettingsFile()), fs::current_path() / "rel/p/settings.json");

  UserPaths::SetProfileDir("");
  EXPECT_EQ(UserPaths::SettingsFile(), "/x/cfg/tufton/settings.json");
}

TEST(UserPaths, EnsureDirCreatesMissingLevelsAndRefusesAFileInTheWay) {
  // The process id keeps two runs at the same time out of each other's tree.
  const fs::path root = fs::temp_directory_path() / ("tufton-paths-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path deep = root / "a" / "b" / "c";
  EXPECT_TRUE(UserPaths::EnsureDir(deep.string()));
  EXPECT_TRUE(fs::is_directory(deep));
  struct stat st {};
  ASSERT_EQ(stat(deep.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions of the deepest level.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a profile directory is private to the user";
  EXPECT_TRUE(UserPaths::EnsureDir(deep.string())) << "an existing directory is success";

  std::ofstream(root / "file") << "x";
  // Both refusals below are expected, so the log is silenced for them alone.
  eng::Log::SetQuiet(true);
  EXPECT_FALSE(UserPaths::EnsureDir((root / "file").string()));
  EXPECT_FALSE(UserPaths::EnsureDir((root / "file" / "below").string()));
  eng::Log::SetQuiet(false);
  fs::remove_all(root);
}

}  // namespace
