#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Range.h"

namespace eng {
class Curve;
}

namespace game {

// Reads the game's data files (encounters, tuning, the service catalog) field by field. The
// first fault wins and is kept as "<file>: <json path>: expected ...", so a broken file names
// the exact place to fix.
class DataReader {
 public:
  DataReader(std::string file, int paletteSize);

  // Reads and parses a whole file; false (with the error set) when missing or not JSON.
  bool ParseFile(nlohmann::json& out);

  // Records the fault at `path` and returns false, so callers can `return r.Fail(...)`.
  bool Fail(const std::string& path, const std::string& expected);
  const std::string& error() const { return mError; }
  const std::string& file() const { return mFile; }
  int paletteSize() const { return mPaletteSize; }

  // `j` must be an object whose keys are all in `allowed` (a typo is a fault, not a default).
  bool ExpectObject(const nlohmann::json& j, const std::string& path, std::initializer_list<const char*> allowed);
  bool ExpectArray(const nlohmann::json& j, const std::string& path);

  // Optional fields keep `out` untouched when absent; required ones fail. Every number
  // names the values a designer could mean; one outside them is refused with its range.
  bool Float(const nlohmann::json& obj, const std::string& path, const char* key, float& out, const eng::Range& range,
             bool required = false);
  bool Int(const nlohmann::json& obj, const std::string& path, const char* key, int& out, const eng::Range& range,
           bool required = false);
  bool Bool(const nlohmann::json& obj, const std::string& path, const char* key, bool& out, bool required = false);
  bool String(const nlohmann::json& obj, const std::string& path, const char* key, std::string& out,
              bool required = false);
  // `values` bounds the keys' values (times and slopes are only kept finite and sane).
  bool Curve(const nlohmann::json& obj, const std::string& path, const char* key, eng::Curve& out,
             const eng::Range& values, bool required = false);
  bool StringList(const nlohmann::json& obj, const std::string& path, const char* key,
                  std::vector<std::string>& out, bool required = false);

  // A palette index inside the palette; `path` names the value itself.
  bool PaletteIndex(const nlohmann::json& value, const std::string& path, int& out);
  bool PaletteIndex(const nlohmann::json& obj, const std::string& path, const char* key, int& out,
                    bool required = false);

  static std::string Join(const std::string& path, const std::string& key);
  static std::string Join(const std::string& path, size_t index);

 private:
  const nlohmann::json* Member(const nlohmann::json& obj, const std::string& path, const char* key, bool required);

  std::string mFile;
  int mPaletteSize;
  std::string mError;
};

}  // namespace game
