#include "game/spawning/FixedEnemy.h"

#include <nlohmann/json.hpp>

#include "game/color/ColorMap.h"
#include "game/frame/DataReader.h"

namespace game {

const ColorPair& FixedEnemy::colorPair() const { return ColorMap::Instance()->GetColorPairAtIndex(colorPairIndex); }

bool FixedEnemy::FromJson(const nlohmann::json& j, const std::string& path, DataReader& r, FixedEnemy& out) {
  if (!r.ExpectObject(j, path, {"colorPairIndex", "extraColorPairs", "relativeTime", "relativeSpeed", "jumpIn",
                                "megaWolf", "randomColor"}))
    return false;
  // A random-colour or mega wolf ignores its index, so only an ordinary wolf must name one.
  bool colourFromData = true;
  // Both flags are read before the index because they decide whether the index is mandatory.
  if (!r.Bool(j, path, "megaWolf", out.megaWolf) || !r.Bool(j, path, "randomColor", out.randomColor)) return false;
  colourFromData = !out.megaWolf && !out.randomColor;
  if (!r.PaletteIndex(j, path, "colorPairIndex", out.colorPairIndex, colourFromData)) return false;
  // The key is optional: without it the list is left as it was, while a present array replaces the
  // old layers. Array order is kept, since it is the order the layers are shot off.
  if (auto it = j.find("extraColorPairs"); it != j.end()) {
    const std::string here = DataReader::Join(path, "extraColorPairs");
    if (!r.ExpectArray(*it, here)) return false;
    out.extraColorPairs.clear();
    for (size_t i = 0; i < it->size(); ++i) {
      int idx = 0;
      if (!r.PaletteIndex((*it)[i], DataReader::Join(here, i), idx)) return false;
      out.extraColorPairs.push_back(idx);
    }
  }
  if (!r.Float(j, path, "relativeTime", out.relativeTime, {0, 600}) || !r.Float(j, path, "relativeSpeed", out.relativeSpeed, {-1000, 1000}) ||
      !r.Bool(j, path, "jumpIn", out.jumpIn))
    return false;
  if (out.relativeTime < 0) return r.Fail(DataReader::Join(path, "relativeTime"), "a wait of 0 seconds or more");
  return true;
}

}  // namespace game
