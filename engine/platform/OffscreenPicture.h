#pragma once
#include <string>

#include "engine/core/Math.h"

namespace eng {

class DrawList;
class TextureStore;

// Draws a frame's list into memory, `width` x `height` pixels on `clear`, and saves it as a
// PNG: how a run without a window takes its screenshots. Each platform draws it its own way;
// false, logged, where it cannot (the page has no software renderer).
bool SaveOffscreenPicture(const std::string& pngPath, const DrawList& list, const TextureStore& textures, Color clear,
                          int width, int height);

}  // namespace eng
