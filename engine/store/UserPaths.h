#pragma once
#include <string>

namespace eng {

// Where the program keeps the user's own files. By default it follows the XDG base
// directories, in folders named after the application: settings under
// $XDG_CONFIG_HOME/<name>, the log (<name>.log) under $XDG_STATE_HOME/<name>, the
// games-service database under $XDG_DATA_HOME/<name>. SetProfileDir puts every one of them
// in a single directory instead (tests, bots, portable installs).
class UserPaths {
 public:
  // The application's name, given by the program before it asks for any path ("app" until then).
  static void SetAppName(const std::string& name);
  static const std::string& AppName();

  static void SetProfileDir(const std::string& dir);  // empty: back to the XDG defaults
  static const std::string& ProfileDir();             // the override, empty when none

  static std::string ConfigDir();
  static std::string StateDir();
  static std::string DataDir();
  // Rebuildable files (rendered sounds, rasterised art): $XDG_CACHE_HOME/<name>, else
  // ~/.cache/<name>; with a profile directory, its "cache" folder.
  static std::string CacheDir();

  static std::string SettingsFile();
  static std::string LogFile();
  static std::string DatabaseFile();
  // The device's secret for the games server (mode 0600), kept with the scores.
  static std::string DeviceSecretFile();

  // Creates `dir` and any missing parents (new ones private to the user). Returns false
  // and logs why when it cannot; an existing directory is success.
  static bool EnsureDir(const std::string& dir);
};

}  // namespace eng
