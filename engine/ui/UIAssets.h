#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Scene.h"

namespace eng {

class Font;
class TextureStore;

// The texture store and fonts a scene's widgets draw with. Widgets also need them outside
// drawing (a label's measured size, a sprite's pixel size), so whoever runs the scene hands
// its store over once at start; the first frame drawn hands it over too. Each scene has its
// own: two scenes side by side may draw from different stores. The fonts go with the scene,
// before the store they were made in.
class UIAssets : public SceneState {
 public:
  // The assets of `scene`, made (with no store yet) on first use.
  static UIAssets& Of(Scene& scene);
  ~UIAssets() override;

  void SetTextures(TextureStore* store);
  TextureStore* Textures() const { return store_; }
  // The DejaVu face at `pixelSize`, opened on first use; nullptr without a store or when
  // the font cannot be read (logged once per size).
  Font* GetFont(int pixelSize, bool bold = false);
  // Drops every cached font (they belong to the store being replaced).
  void ReleaseFonts();

  // The sound bank's name for the click every button of the scene makes; empty: silent.
  std::string clickSound;
  float clickVolume = 1;

 private:
  TextureStore* store_ = nullptr;
  // nullptr entries remember a face that failed to open, so it is not retried every frame.
  std::map<std::pair<int, bool>, std::unique_ptr<Font>> fonts_;
};

}  // namespace eng
