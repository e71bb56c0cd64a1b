#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Named float and colour parameters that change how a sprite is drawn. A plain material
// only carries them; the sweep kinds read "_Bot", "_Top", "_Softness", "_SinMagnitude",
// "_SinPhase" and "_PreviousColor" and recolour the sprite in bands.
class Material {
 public:
  enum class Kind {
    Plain,
    // Between _Bot and _Top the sprite's own colour; outside it, _PreviousColor.
    ColorSweep,
    // Below _Bot the sprite's own colour, above _Top _PreviousColor, a ramp between:
    // a wipe whose moving edge is the band.
    ColorWipe,
  };
  // What _Bot and _Top measure: a fraction of the sprite's height (0 at its bottom edge),
  // or screen pixels (y up), which is what a screen-space sweep computes.
  enum class Space { SpriteHeight, ScreenPixels };

  Kind kind = Kind::Plain;
  Space space = Space::SpriteHeight;

  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name, float fallback = 0) const;
  bool HasFloat(const std::string& name) const;
  void SetColor(const std::string& name, Color value);
  Color GetColor(const std::string& name, Color fallback = {}) const;
  bool HasColor(const std::string& name) const;

  // True when drawing needs the sweep geometry (a sweep kind with _Top above _Bot).
  bool SweepActive() const;

  // JSON: {"kind": "Plain"|"ColorSweep"|"ColorWipe", "space": "SpriteHeight"|"ScreenPixels",
  //        "floats": {"_Bot": 0}, "colors": {"_PreviousColor": [r, g, b, a]}}
  static bool Parse(const nlohmann::json& j, Material& out, std::string& error);

 private:
  // Few parameters per material: a flat list is quicker than a map and copies cheaply.
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace eng
