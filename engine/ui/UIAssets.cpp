#include "engine/ui/UIAssets.h"

#include <map>
#include <utility>

#include "engine/render/Font.h"
#include "engine/render/TextureStore.h"

namespace eng {

namespace {
TextureStore* gStore = nullptr;
// nullptr entries remember a face that failed to open, so it is not retried every frame.
std::map<std::pair<int, bool>, std::unique_ptr<Font>>& Fonts() {
  static std::map<std::pair<int, bool>, std::unique_ptr<Font>> fonts;
  return fonts;
}
}  // namespace

void UIAssets::SetTextures(TextureStore* store) {
  if (store == gStore) return;
  ReleaseFonts();
  gStore = store;
}

TextureStore* UIAssets::Textures() { return gStore; }

Font* UIAssets::GetFont(int pixelSize, bool bold) {
  if (!gStore) return nullptr;
  if (pixelSize < 1) pixelSize = 1;
  auto key = std::make_pair(pixelSize, bold);
  auto& fonts = Fonts();
  auto it = fonts.find(key);
  if (it == fonts.end()) it = fonts.emplace(key, Font::Open(Font::DefaultPath(bold), pixelSize, *gStore)).first;
  return it->second.get();
}

void UIAssets::ReleaseFonts() { Fonts().clear(); }

}  // namespace eng
