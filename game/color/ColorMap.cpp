/*
 * Answers palette lookups, does the per-channel colour arithmetic, and builds palettes from JSON.
 * Both loaders end in PaletteFromDocument, where PaletteReader checks the whole document before a
 * ColorMap is made, so a faulty file yields no palette at all. A scene is tied to its palette
 * through Use, and Instance reads that pointer back for the current scene. The reader applies the
 * same match test to drawn colours that damage is based on, so changing the match formula or its
 * thresholds also changes which palette files load.
 */
#include "game/color/ColorMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Scene.h"
#include "game/color/ColorDiscovery.h"

namespace game {

using eng::Color;
using json = nlohmann::json;

ColorMap::ColorMap() = default;

ColorMap::ColorMap(std::vector<ColorPair> pairs) : colorPairs(std::move(pairs)) {}

ColorMap::~ColorMap() = default;

namespace {
// Per-scene slot for the palette. The pointer is plain and non-owning, so whoever calls Use keeps
// the ColorMap alive.
struct PaletteInUse : eng::SceneState {
  ColorMap* palette = nullptr;
};
}  // namespace

ColorMap* ColorMap::Instance() {
  eng::Scene* scene = eng::Scene::Current();
  return scene ? scene->State<PaletteInUse>().palette : nullptr;
}

void ColorMap::Use(eng::Scene& scene, ColorMap* palette) { scene.State<PaletteInUse>().palette = palette; }

// ---------------------------------------------------------------- lookups

const ColorPair& ColorMap::GetColorPairAtIndex(int index) const {
  // Static, because the function returns a reference and an empty palette has no entry to refer
  // to. Otherwise the reference points into colorPairs and is invalidated when that vector
  // reallocates.
  static const ColorPair none;
  if (colorPairs.empty()) return none;
  if (index < 0 || index >= static_cast<int>(colorPairs.size())) return colorPairs[0];
  return colorPairs[static_cast<size_t>(index)];
}

const ColorPair* ColorMap::FindColorPairByInputColor(Color c) const {
  for (const auto& p : colorPairs)
    if (ColorEqualityRGB(p.input, c)) return &p;
  return nullptr;
}

// Compares exactly, so a drawn colour that differs by one hex step is not found. In a loaded
// palette at most one entry can fit, since Read refuses drawn colours that match each other.
const ColorPair* ColorMap::FindColorPairByRenderColor(Color c) const {
  for (const auto& p : colorPairs)
    if (ColorEqualityRGB(p.RenderColor(), c)) return &p;
  return nullptr;
}

const ColorPair* ColorMap::FindColorPairByName(const std::string& name) const {
  for (const auto& p : colorPairs)
    if (p.name == name) return &p;
  return nullptr;
}

// Tests the address, not the contents: a copy of an entry gives -1, while a pointer obtained from
// the Find methods gives its position.
int ColorMap::IndexOf(const ColorPair* pair) const {
  if (pair == nullptr || colorPairs.empty() || pair < colorPairs.data() || pair >= colorPairs.data() + colorPairs.size())
    return -1;
  return static_cast<int>(pair - colorPairs.data());
}

Color ColorMap::GetRenderColor(Color input) const {
  const ColorPair* p = FindColorPairByInputColor(input);
  return p ? p->RenderColor() : input;
}

void ColorMap::FixupAlphas() {
  for (auto& p : colorPairs) {
    p.render.a = 1;
    // RoundRGBToHalf keeps the alpha it is given, so opacity has to be set separately. Rounding
    // can make two inputs equal, and lookups by input then return the earlier entry.
    p.input = RoundRGBToHalf(p.input).WithAlpha(1);
  }
}

// ---------------------------------------------------------------- levels and colour functions

float ColorMap::RoundToHalf(float v) {
  // Both boundaries go to the middle level: 0.25 and 0.75 each give 0.5.
  if (v < 0.25f) return 0;
  if (v <= 0.75f) return 0.5f;
  return 1;
}

Color ColorMap::RoundRGBToHalf(Color c) { return {RoundToHalf(c.r), RoundToHalf(c.g), RoundToHalf(c.b), c.a}; }

float ColorMap::ColorMaxRGB(Color c) { return std::max({c.r, c.g, c.b}); }

bool ColorMap::ColorEqualityRGB(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

int ColorMap::ColorEqualityRGBCount(Color a, Color b) {
  return (a.r == b.r) + (a.g == b.g) + (a.b == b.b);
}

int ColorMap::ColorNonBlackRGBCount(Color c) { return (c.r > 0) + (c.g > 0) + (c.b > 0); }

int ColorMap::ColorFullRGBCount(Color c) { return (c.r >= 1) + (c.g >= 1) + (c.b >= 1); }

// Counts the channels where b has some of what a has; a channel that is zero in a counts whatever
// b holds. For a = (1, 1, 0) and b = (0.5, 0, 1), red and blue count and green does not, giving 2.
// Levels are not compared, only whether they are above zero.
int ColorMap::ColorPositiveMixRGBCount(Color a, Color b) {
  auto one = [](float x, float y) { return x == 0 || ((x > 0) == (y > 0)) ? 1 : 0; };
  return one(a.r, b.r) + one(a.g, b.g) + one(a.b, b.b);
}

// Each channel stops at 0 and the result is opaque: (1, 0.5, 0) minus (0.5, 1, 0) gives (0.5, 0,
// 0).
Color ColorMap::ColorSubtract(Color a, Color b) {
  return {std::max(a.r - b.r, 0.0f), std::max(a.g - b.g, 0.0f), std::max(a.b - b.b, 0.0f), 1};
}

std::string ColorMap::ColorToRGBHex(Color c) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (float v : {c.r, c.g, c.b}) {
    // Truncated, not rounded: 0.5 gives 7f. Out-of-range values are held to two digits.
    const int n = std::clamp(static_cast<int>(v * 255.0f), 0, 255);
    out += digits[n >> 4];
    out += digits[n & 15];
  }
  return out;
}

// Lists the non-zero input channels but tints the name with the drawn colour. An entry named
// Orange with input (1, 0.5, 0) and no separate render gives "[ff7f00]ORANGE[-] =
// [FF0000][FFFFFF]BRIGHT[-] RED[-] + [00FF00][AAAAAA]DARK[-] GREEN[-]" and componentsUsed 2. Black
// has no components, so its text ends after the equals sign.
ColorMap::Formula ColorMap::GetFormulaForColor(const ColorPair& pair) {
  Formula f;
  std::string components;
  const float values[3] = {pair.input.r, pair.input.g, pair.input.b};
  for (int i = 0; i < 3; ++i) {
    if (!(values[i] > 0)) continue;
    if (f.componentsUsed > 0) components += " + ";
    // With inputs on the three levels, 0.7 separates 1 (bright) from 0.5 (dark).
    components += "[" + componentHexes[i] + "]" + (values[i] > 0.7f ? fullString : halfString) + " " +
                  componentNames[i] + "[-]";
    ++f.componentsUsed;
  }
  std::string upper = pair.name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  f.formula = "[" + ColorToRGBHex(pair.RenderColor()) + "]" + upper + "[-] = " + components;
  return f;
}

// ---------------------------------------------------------------- colour match

float ColorMap::GetColorMatchPercent(Color a, Color b) {
  const float dr = std::fabs(a.r - b.r), dg = std::fabs(a.g - b.g), db = std::fabs(a.b - b.b);
  const float dmax = std::max({dr, dg, db});
  // The average difference is weighed together with the worst channel, so one channel far off
  // cannot be hidden by two equal ones. With a single channel off by 0.07, p is about 0.977 * 0.93
  // = 0.908 and counts as a match; off by 0.08 it is about 0.896 and does not.
  const float p = (1 - (dr + dg + db) / 3) * (1 - dmax);
  return p >= colorPctMax ? 1.0f : p;
}

float ColorMap::CalculateDamageFrom(Color beam, Color wolfColor) {
  const float pct = GetColorMatchPercent(beam, wolfColor);
  // While colorPctMin equals colorPctMax the result is either 0 or 1, because anything reaching
  // the threshold was already raised to 1. Lowering colorPctMin alone would let partial values
  // through.
  return pct < colorPctMin ? 0.0f : pct;
}

// ---------------------------------------------------------------- loading

namespace {

struct PaletteReader {
  std::string file;
  std::string error;

  // Keeps only the first error, and returns false so that a check can report and leave in one
  // statement.
  bool Fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = file + ": " + (where.empty() ? "/" : where) + ": " + what;
    return false;
  }

  static std::string Describe(Color c) {
    return "(" + Num(c.r) + ", " + Num(c.g) + ", " + Num(c.b) + ")";
  }
  static std::string Num(float v) {
    std::string s = std::to_string(v);
    // std::to_string writes six decimals: "0.500000" becomes "0.5", and "1.000000" becomes "1."
    // before the dot is dropped.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  // [r, g, b] in 0..1 or "#RRGGBB"; always opaque.
  bool ReadColor(const json& j, const std::string& where, Color& out) {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if (!s.empty() && s[0] == '#') s = s.substr(1);
      // Checking length and digits first means std::stoi below cannot throw.
      if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return Fail(where, "expected a colour \"#RRGGBB\", got \"" + j.get<std::string>() + "\"");
      auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
      out = {byte(0), byte(2), byte(4), 1};
      return true;
    }
    if (!j.is_array() || j.size() != 3) return Fail(where, "expected a colour [r, g, b] or \"#RRGGBB\"");
    float v[3];
    for (size_t i = 0; i < 3; ++i) {
      if (!j[i].is_number()) return Fail(where + "/" + std::to_string(i), "expected a number");
      v[i] = j[i].get<float>();
      if (!(v[i] >= 0 && v[i] <= 1)) return Fail(where + "/" + std::to_string(i), "expected a value in 0..1");
    }
    out = {v[0], v[1], v[2], 1};
    return true;
  }

  bool ReadPair(const json& j, const std::string& where, ColorPair& out) {
    if (!j.is_object()) return Fail(where, "expected an object with \"name\", \"input\" and optionally \"render\"");
    // Unknown keys are refused, so a misspelt optional field is reported instead of silently
    // leaving its default.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "name" && it.key() != "input" && it.key() != "render" && it.key() != "separateRender")
        return Fail(where + "/" + it.key(), "unknown field (expected name, input, render, separateRender)");
    if (!j.contains("name") || !j["name"].is_string()) return Fail(where + "/name", "expected the colour's name");
    out.name = j["name"].get<std::string>();
    if (!j.contains("input")) return Fail(where + "/input", "missing input colour");
    if (!ReadColor(j["input"], where + "/input", out.input)) return false;
    // The comparison is exact, so a hex input can only use 00 and FF: "80" is 128/255, about
    // 0.502, and fails. A half level has to be written as 0.5 in the array form.
    for (float v : {out.input.r, out.input.g, out.input.b})
      if (v != 0 && v != 0.5f && v != 1) return Fail(where + "/input", "each component must be 0, 0.5 or 1");
    if (j.contains("render")) {
      if (!ReadColor(j["render"], where + "/render", out.render)) return false;
      out.separateRender = true;  // a render colour is authored to be used
    }
    // Read after "render" so that an explicit false overrides the true set there; the render
    // colour stays stored, but RenderColor then returns the input.
    if (j.contains("separateRender")) {
      if (!j["separateRender"].is_boolean()) return Fail(where + "/separateRender", "expected true or false");
      out.separateRender = j["separateRender"].get<bool>();
      if (out.separateRender && !j.contains("render"))
        return Fail(where + "/separateRender", "set, but the entry has no render colour");
    }
    return true;
  }

  bool Read(const json& doc, std::vector<ColorPair>& pairs) {
    if (!doc.is_object()) return Fail("", "expected an object with \"colorPairs\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "colorPairs") return Fail("/" + it.key(), "unknown field (expected colorPairs)");
    if (!doc.contains("colorPairs") || !doc["colorPairs"].is_array())
      return Fail("/colorPairs", "expected the list of colour pairs");
    const json& list = doc["colorPairs"];
    // Together with the known-name and duplicate checks below, the exact count ensures that every
    // colour of the discovery list appears once. Three levels on three channels allow 27 distinct
    // inputs, so a full palette also uses each combination once. The file may list the entries in
    // any order.
    if (list.size() != colorDiscoveryTutorial.size())
      return Fail("/colorPairs", "expected " + std::to_string(colorDiscoveryTutorial.size()) + " colour pairs, got " +
                                     std::to_string(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = "/colorPairs/" + std::to_string(i);
      ColorPair p;
      if (!ReadPair(list[i], where, p)) return false;
      if (GetColorDiscoveryPosition(p.name) < 0) return Fail(where + "/name", "\"" + p.name + "\" is not a colour of the game");
      // Entries are appended in file order, so k is also the earlier entry's index in the file.
      for (size_t k = 0; k < pairs.size(); ++k) {
        if (pairs[k].name == p.name)
          return Fail(where + "/name", "\"" + p.name + "\" is already entry " + std::to_string(k));
        if (ColorMap::ColorEqualityRGB(pairs[k].input, p.input))
          return Fail(where + "/input", Describe(p.input) + " is already the input of \"" + pairs[k].name + "\"");
      }
      pairs.push_back(p);
    }
    // The colour readout finds the single components by these names.
    static const std::pair<const char*, Color> singles[] = {
        {"Red", {1, 0, 0}},        {"Green", {0, 1, 0}},        {"Blue", {0, 0, 1}},
        {"Dark Red", {0.5f, 0, 0}}, {"Dark Green", {0, 0.5f, 0}}, {"Dark Blue", {0, 0, 0.5f}}};
    for (const auto& [name, input] : singles) {
      for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].name == name && !ColorMap::ColorEqualityRGB(pairs[i].input, input))
          return Fail("/colorPairs/" + std::to_string(i) + "/input",
                      "\"" + std::string(name) + "\" must have the input " + Describe(input));
    }
    // A beam must never kill a wolf of another colour: drawn colours may not match.
    for (size_t i = 0; i < pairs.size(); ++i)
      for (size_t k = 0; k < i; ++k)
        if (ColorMap::IsColorMatch(pairs[i].RenderColor(), pairs[k].RenderColor()))
          return Fail("/colorPairs/" + std::to_string(i) + (pairs[i].separateRender ? "/render" : "/input"),
                      "\"" + pairs[i].name + "\" is drawn too close to \"" + pairs[k].name +
                          "\": a beam of one would hit wolves of the other");
    return true;
  }
};

std::unique_ptr<ColorMap> PaletteFromDocument(const json& doc, const std::string& fileLabel, std::string& error) {
  PaletteReader reader{fileLabel, {}};
  // Filled entry by entry while reading, so it may be partial on failure; being local, it is then
  // discarded.
  std::vector<ColorPair> pairs;
  if (!reader.Read(doc, pairs)) {
    error = reader.error;
    return nullptr;
  }
  return std::make_unique<ColorMap>(std::move(pairs));
}

}  // namespace

std::unique_ptr<ColorMap> ColorMap::LoadText(const std::string& text, const std::string& fileLabel, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = fileLabel + ": malformed JSON (" + e.what() + ")";
    return nullptr;
  }
  return PaletteFromDocument(doc, fileLabel, error);
}

// The path doubles as the label in palette errors.
std::unique_ptr<ColorMap> ColorMap::LoadFile(const std::string& path, std::string& error) {
  json doc;
  if (!eng::SceneLoader::ReadJsonFile(path, doc, error)) return nullptr;
  return PaletteFromDocument(doc, path, error);
}

}  // namespace game
