#pragma once
#include <memory>
#include <string>

namespace eng {

class Font;
class TextureStore;

// The texture store and fonts the widgets draw with. Widgets also need them outside
// drawing (a label's measured size, a sprite's pixel size), so the program hands the store
// over once at start; the first frame drawn hands it over too.
class UIAssets {
 public:
  static void SetTextures(TextureStore* store);
  static TextureStore* Textures();
  // The DejaVu face at `pixelSize`, opened on first use; nullptr without a store or when
  // the font cannot be read (logged once per size).
  static Font* GetFont(int pixelSize, bool bold = false);
  // Drops every cached font (they belong to the store being replaced).
  static void ReleaseFonts();
};

}  // namespace eng
