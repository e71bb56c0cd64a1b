/*
 * Keeps a material's named numbers and colours and reads them, with its kind and space, from JSON.
 * Parameters are lists of pairs searched from the front by exact name. The setters overwrite a
 * name already present, so going through them keeps names unique. Parse fills a fresh Material
 * with those setters and hands it over only when every key was accepted.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/core/Range.h"

namespace eng {

void Material::SetFloat(const std::string& name, float value) {
  for (auto& [n, v] : floats_)
    if (n == name) {
      v = value;
      return;
    }
  floats_.emplace_back(name, value);
}

// The fallback cannot be told apart from a stored value that equals it; HasFloat can tell whether
// the name was set.
float Material::GetFloat(const std::string& name, float fallback) const {
  for (auto& [n, v] : floats_)
    if (n == name) return v;
  return fallback;
}

bool Material::HasFloat(const std::string& name) const {
  for (auto& f : floats_)
    if (f.first == name) return true;
  return false;
}

void Material::SetColor(const std::string& name, Color value) {
  for (auto& [n, v] : colors_)
    if (n == name) {
      v = value;
      return;
    }
  colors_.emplace_back(name, value);
}

Color Material::GetColor(const std::string& name, Color fallback) const {
  for (auto& [n, v] : colors_)
    if (n == name) return v;
  return fallback;
}

bool Material::HasColor(const std::string& name) const {
  for (auto& c : colors_)
    if (c.first == name) return true;
  return false;
}

// The comparison is strict: _Top 0.6 over _Bot 0.2 is active, while equal or crossed edges are
// not. A Plain material is never active, whatever its floats hold.
bool Material::SweepActive() const {
  // A sweep at rest has both edges at 0: the sprite is drawn in its own colour.
  return kind != Kind::Plain && GetFloat("_Top") > GetFloat("_Bot");
}

// Keys that are absent keep their defaults, so an empty object is accepted. An error starts with
// the path to the bad value, such as /floats/_Top, and out is then left unchanged.
bool Material::Parse(const nlohmann::json& j, Material& out, std::string& error) {
  if (!j.is_object()) return error = "expected an object with kind, space, floats, colors", false;
  Material m;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "kind") {
      // A value that is not a string matches none of the names and ends in the error below, where
      // calling get on it directly would throw.
      const std::string k = v.is_string() ? v.get<std::string>() : "";
      if (k == "Plain") m.kind = Kind::Plain;
      else if (k == "ColorSweep") m.kind = Kind::ColorSweep;
      else if (k == "ColorWipe") m.kind = Kind::ColorWipe;
      else return error = "/kind: expected \"Plain\", \"ColorSweep\" or \"ColorWipe\"", false;
    } else if (key == "space") {
      const std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "SpriteHeight") m.space = Space::SpriteHeight;
      else if (s == "ScreenPixels") m.space = Space::ScreenPixels;
      else return error = "/space: expected \"SpriteHeight\" or \"ScreenPixels\"", false;
    } else if (key == "floats") {
      if (!v.is_object()) return error = "/floats: expected an object of name: number", false;
      for (auto f = v.begin(); f != v.end(); ++f) {
        // Material parameters are edges, offsets and widths in sprite heights or pixels.
        double x = 0;
        std::string why;
        if (!ReadNumber(f.value(), {-1e5, 1e5}, x, why)) return error = "/floats/" + f.key() + ": " + why, false;
        m.SetFloat(f.key(), static_cast<float>(x));
      }
    } else if (key == "colors") {
      if (!v.is_object()) return error = "/colors: expected an object of name: [r, g, b, a]", false;
      for (auto c = v.begin(); c != v.end(); ++c) {
        const nlohmann::json& a = c.value();
        if (!a.is_array() || a.size() < 3 || a.size() > 4)
          return error = "/colors/" + c.key() + ": expected [r, g, b] or [r, g, b, a]", false;
        // Only the channels given are overwritten, so a colour of three numbers is opaque: [1, 0,
        // 0] becomes 1, 0, 0, 1.
        double ch[4] = {0, 0, 0, 1};
        std::string why;
        for (size_t n = 0; n < a.size(); ++n)
          if (!ReadNumber(a[n], kUnitRange, ch[n], why))
            return error = "/colors/" + c.key() + "/" + std::to_string(n) + ": " + why, false;
        m.SetColor(c.key(), {static_cast<float>(ch[0]), static_cast<float>(ch[1]), static_cast<float>(ch[2]), static_cast<float>(ch[3])});
      }
    } else {
      // Unknown keys are refused, so a misspelt name is reported instead of silently leaving a
      // default in place.
      return error = "/" + key + ": unknown key; expected kind, space, floats or colors", false;
    }
  }
  out = std::move(m);
  return true;
}

}  // namespace eng
