#include "engine/store/BrowserStorage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace eng {

void BrowserStorage::Flush() {
#if defined(__EMSCRIPTEN__)
  // The page's storage script may be absent (a bare build): then there is nothing to copy to.
  EM_ASM({
    if (Module.tuftonStorage) Module.tuftonStorage.flush();
  });
#endif
}

}  // namespace eng
