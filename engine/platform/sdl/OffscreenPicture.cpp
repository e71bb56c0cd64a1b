#include "engine/platform/OffscreenPicture.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/sdl/RenderDevice.h"

namespace eng {

bool SaveOffscreenPicture(const std::string& pngPath, const DrawList& list, const TextureStore& textures, Color clear,
                          int width, int height) {
  // SDL's software renderer: the same pixels on every run.
  auto device = RenderDevice::CreateSoftware(width, height);
  if (!device) {
    Log::Error(std::string("HeadlessBackend:SaveScreenshot: no software renderer: ") + SDL_GetError());
    return false;
  }
  device->Clear(clear);
  device->Submit(list, textures);
  return device->SaveScreenshot(pngPath);
}

}  // namespace eng
