#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/color/ColorPair.h"

namespace eng {
class Scene;
}

namespace game {

// The palette: the 27 named input colours and the colours they are drawn in, with the
// colour arithmetic the rules use. Comparisons are exact: colours in play are always built
// from the levels 0, 0.5 and 1.
class ColorMap {
 public:
  ColorMap();
  explicit ColorMap(std::vector<ColorPair> pairs);
  ~ColorMap();
  ColorMap(const ColorMap&) = delete;
  ColorMap& operator=(const ColorMap&) = delete;

  // The palette of the scene being run: the one its data made (nullptr before it has one).
  static ColorMap* Instance();
  // Makes `palette` the one `scene` plays with; it must stay alive while the scene uses it.
  // Two scenes side by side may play with different palettes.
  static void Use(eng::Scene& scene, ColorMap* palette);

  // Reads a palette file. Returns none and sets `error` ("file: /json/path: what") on any
  // fault.
  static std::unique_ptr<ColorMap> LoadFile(const std::string& path, std::string& error);
  static std::unique_ptr<ColorMap> LoadText(const std::string& text, const std::string& fileLabel, std::string& error);

  std::vector<ColorPair> colorPairs;

  static inline const std::array<std::string, 3> componentNames{"RED", "GREEN", "BLUE"};
  static inline const std::array<std::string, 3> componentHexes{"FF0000", "00FF00", "0000FF"};
  static inline const std::string fullString = "[FFFFFF]BRIGHT[-]";
  static inline const std::string halfString = "[AAAAAA]DARK[-]";

  // --- palette lookups (none = nullptr) ---
  const ColorPair& GetColorPairAtIndex(int index) const;  // bad index: entry 0
  const ColorPair* FindColorPairByInputColor(eng::Color c) const;
  const ColorPair* FindColorPairByRenderColor(eng::Color c) const;
  const ColorPair* FindColorPairByName(const std::string& name) const;
  int IndexOf(const ColorPair* pair) const;  // -1 when not an entry of this palette
  eng::Color GetRenderColor(eng::Color input) const;  // the argument itself when not an input
  // Authoring maintenance: opaque render colours, inputs snapped to the three levels.
  void FixupAlphas();

  // --- rounding to the three levels ---
  static float RoundToHalf(float v);
  static eng::Color RoundRGBToHalf(eng::Color c);

  // --- colour functions (r, g, b only) ---
  static float ColorMaxRGB(eng::Color c);
  static bool ColorEqualityRGB(eng::Color a, eng::Color b);
  static int ColorEqualityRGBCount(eng::Color a, eng::Color b);
  static int ColorNonBlackRGBCount(eng::Color c);
  static int ColorFullRGBCount(eng::Color c);
  static int ColorPositiveMixRGBCount(eng::Color a, eng::Color b);
  static eng::Color ColorSubtract(eng::Color a, eng::Color b);
  static std::string ColorToRGBHex(eng::Color c);

  struct Formula {
    std::string formula;
    int componentsUsed = 0;
  };
  // The label text that explains a colour by its components.
  static Formula GetFormulaForColor(const ColorPair& pair);

  // --- the colour match of beams against wolves (drawn colours) ---
  static constexpr float colorPctMin = 0.9f;
  static constexpr float colorPctMax = 0.9f;
  // 1 for a match (p >= colorPctMax), else p in 0..1.
  static float GetColorMatchPercent(eng::Color a, eng::Color b);
  static bool IsColorMatch(eng::Color a, eng::Color b) { return GetColorMatchPercent(a, b) >= 1.0f; }
  // The match percentage, or 0 below colorPctMin.
  static float CalculateDamageFrom(eng::Color beam, eng::Color wolfColor);
};

}  // namespace game
