/*
 * Splits a target colour into its red, green and blue parts and paints a swatch for each part
 * present, plus one for the sum. SetTargetColor counts the parts, fills the swatches from the
 * palette, then shows the layout objects that fit the count.
 */
#include "game/ui/ColorSumController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UISprite.h"
#include "game/color/ColorMap.h"
#include "game/color/ColorPair.h"

namespace game {

void ColorSumController::Describe(eng::FieldTable& f) {
  f.Behaviours("inputColors", &ColorSumController::inputColors, "UISprite");
  f.Behaviour("colorSum", &ColorSumController::colorSum, "UISprite");
  f.Object("threeColorRoot", &ColorSumController::threeColorRoot);
  f.Object("twoColorRoot", &ColorSumController::twoColorRoot);
  f.Object("commonRoot", &ColorSumController::commonRoot);
}

void ColorSumController::SetTargetColor(const ColorPair& colorPair) {
  const float components[3] = {colorPair.input.r, colorPair.input.g, colorPair.input.b};
  static const char* names[3] = {"Red", "Green", "Blue"};
  int n = 0;
  for (float c : components) n += c > 0 ? 1 : 0;
  // Slots fill from the right: two components take slots 1 and 0, three take 2, 1 and 0.
  int slot = n < 3 ? 1 : 2;
  const ColorMap* map = ColorMap::Instance();
  for (int i = 0; i < 3; ++i) {
    if (components[i] <= 0) continue;
    // A part of 0.5 or less uses the dark palette entry: an input of (1, 0.5, 0) looks up Red for
    // slot 1 and Dark Green for slot 0.
    const std::string name = std::string(components[i] <= 0.5f ? "Dark " : "") + names[i];
    const ColorPair* pair = map ? map->FindColorPairByName(name) : nullptr;
    if (!pair) continue;
    if (slot >= 0 && slot < static_cast<int>(inputColors.size()))
      if (eng::UISprite* s = inputColors[slot].get()) s->color = pair->RenderColor();
    --slot;
  }
  if (eng::UISprite* s = colorSum.get()) s->color = colorPair.RenderColor();
  auto show = [](const eng::Ref<eng::GameObject>& g, bool on) {
    if (eng::GameObject* o = g.get()) o->SetActive(on);
  };
  // A colour with one part or none hides all three roots, since there is no sum to show.
  show(commonRoot, n >= 2);
  show(threeColorRoot, n == 3);
  show(twoColorRoot, n == 2);
}

}  // namespace game
