#pragma once
#include <string>

namespace eng {

// The persistent settings store: integers, floats and strings by key, kept in one file.
// Reads never fail: a missing key gives the caller's default. Save() writes atomically,
// so a crash at any instant leaves the previous file or the new one on disk.
// A key holds one type: setting another type replaces the value, and reading a key as
// another type gives the default.
class Settings {
 public:
  // Binds the store to a file and loads it. A corrupt or unreadable file is moved aside
  // as "<file>.corrupt-<timestamp>", logged once, and the store starts empty. Values not
  // yet saved are replaced by the file's: Save before rebinding to keep them.
  static void Open(const std::string& path);
  static const std::string& Path();

  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store to its file if anything changed since the last save. Returns false
  // (and logs why) when the file cannot be written; the values stay in memory.
  static bool Save();
  // True when the values differ from what the file holds (a Save would write).
  static bool IsDirty();
  // While held, changes stay in memory and Save writes nothing; Release puts the store
  // back exactly as Hold found it (a replay watched leaves the player's settings alone).
  static void Hold();
  static void Release();
  static bool Held();
};

}  // namespace eng
