/*
 * Keeps one font cache per scene, filled on demand and emptied when the texture store changes.
 */
#include "engine/ui/UIAssets.h"

#include "engine/render/Font.h"
#include "engine/render/TextureStore.h"

namespace eng {

UIAssets& UIAssets::Of(Scene& scene) {
  if (auto* assets = static_cast<UIAssets*>(scene.state(SceneSlot::UIAssets))) return *assets;
  auto made = std::make_unique<UIAssets>();
  UIAssets& ref = *made;
  scene.SetState(SceneSlot::UIAssets, std::move(made));
  return ref;
}

// Defined here, where Font is a complete type, because destroying the unique_ptr map needs it.
UIAssets::~UIAssets() = default;

void UIAssets::SetTextures(TextureStore* store) {
  if (store == store_) return;
  ReleaseFonts();
  store_ = store;
}

Font* UIAssets::GetFont(int pixelSize, bool bold) {
  if (!store_) return nullptr;
  // Sizes below 1 share the size 1 entry.
  if (pixelSize < 1) pixelSize = 1;
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) it = fonts_.emplace(key, Font::Open(Font::DefaultPath(bold), pixelSize, *store_)).first;
  return it->second.get();
}

void UIAssets::ReleaseFonts() { fonts_.clear(); }

}  // namespace eng
