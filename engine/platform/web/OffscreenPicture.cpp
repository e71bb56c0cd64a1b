#include "engine/platform/OffscreenPicture.h"

#include "engine/core/Log.h"

namespace eng {

bool SaveOffscreenPicture(const std::string& pngPath, const DrawList&, const TextureStore&, Color, int, int) {
  // The page's pictures come from its canvas.
  Log::Error("HeadlessBackend:SaveScreenshot: cannot draw " + pngPath + " without a window in the browser build");
  return false;
}

}  // namespace eng
