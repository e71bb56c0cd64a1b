#include "game/frame/DataReader.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Curve.h"

namespace game {

using nlohmann::json;

DataReader::DataReader(std::string file, int paletteSize) : mFile(std::move(file)), mPaletteSize(paletteSize) {}

bool DataReader::ParseFile(json& out) {
  std::ifstream in(mFile);
  if (!in) {
    mError = mFile + ": cannot open the file";
    return false;
  }
  try {
    out = json::parse(in);
  } catch (const json::parse_error& e) {
    mError = mFile + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  return true;
}

bool DataReader::Fail(const std::string& path, const std::string& expected) {
  if (mError.empty()) mError = mFile + ": " + (path.empty() ? "/" : path) + ": expected " + expected;
  return false;
}

std::string DataReader::Join(const std::string& path, const std::string& key) { return path + "/" + key; }
std::string DataReader::Join(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

bool DataReader::ExpectObject(const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) return Fail(path, "an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) return Fail(Join(path, it.key()), "no such field (unknown name)");
  }
  return true;
}

bool DataReader::ExpectArray(const json& j, const std::string& path) {
  return j.is_array() || Fail(path, "an array");
}

const json* DataReader::Member(const json& obj, const std::string& path, const char* key, bool required) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) Fail(Join(path, key), "a value (the field is required)");
    return nullptr;
  }
  return &*it;
}

namespace {
// What was wrong, after the expectation: ", got a string" or " (1e+39 is out of range ...)".
std::string Detail(const std::string& why) {
  const size_t got = why.find(", got ");
  if (why.rfind("expected ", 0) == 0 && got != std::string::npos) return why.substr(got);
  return " (" + why + ")";
}
}  // namespace

bool DataReader::Float(const json& obj, const std::string& path, const char* key, float& out,
                       const eng::Range& range, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return !required;
  double d = 0;
  std::string why;
  if (!eng::ReadNumber(*v, range, d, why)) return Fail(Join(path, key), "a number " + range.Text() + Detail(why));
  out = static_cast<float>(d);
  return true;
}

bool DataReader::Int(const json& obj, const std::string& path, const char* key, int& out, const eng::Range& range,
                     bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return !required;
  std::string why;
  if (!eng::ReadInteger(*v, range, out, why)) return Fail(Join(path, key), "a whole number " + range.Text() + Detail(why));
  return true;
}

bool DataReader::Bool(const json& obj, const std::string& path, const char* key, bool& out, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return !required;
  if (!v->is_boolean()) return Fail(Join(path, key), "true or false");
  out = v->get<bool>();
  return true;
}

bool DataReader::String(const json& obj, const std::string& path, const char* key, std::string& out,
                        bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return !required;
  if (!v->is_string()) return Fail(Join(path, key), "a string");
  out = v->get<std::string>();
  return true;
}

bool DataReader::Curve(const json& obj, const std::string& path, const char* key, eng::Curve& out,
                       const eng::Range& values, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return !required;
  std::string why;
  if (!eng::Curve::FromJson(*v, out, why, values)) return Fail(Join(path, key), "a curve (" + why + ")");
  return true;
}

bool DataReader::StringList(const json& obj, const std::string& path, const char* key,
                            std::vector<std::string>& out, bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return !required;
  const std::string here = Join(path, key);
  if (!ExpectArray(*v, here)) return false;
  out.clear();
  for (size_t i = 0; i < v->size(); ++i) {
    if (!(*v)[i].is_string()) return Fail(Join(here, i), "a string");
    out.push_back((*v)[i].get<std::string>());
  }
  return true;
}

bool DataReader::PaletteIndex(const json& value, const std::string& path, int& out) {
  const std::string range = "a palette index from 0 to " + std::to_string(mPaletteSize - 1);
  if (!value.is_number_integer()) return Fail(path, range);
  const auto n = value.get<long long>();
  if (n < 0 || n >= mPaletteSize) return Fail(path, range + " (got " + std::to_string(n) + ")");
  out = static_cast<int>(n);
  return true;
}

bool DataReader::PaletteIndex(const json& obj, const std::string& path, const char* key, int& out,
                              bool required) {
  const json* v = Member(obj, path, key, required);
  if (!v) return !required;
  return PaletteIndex(*v, Join(path, key), out);
}

}  // namespace game
