#include "engine/store/BrowserStorage.h"

#include <emscripten.h>

namespace eng {

void BrowserStorage::Flush() {
  // The page's storage script may be absent (a bare build): then there is nothing to copy to.
  EM_ASM({
    if (Module.tuftonStorage) Module.tuftonStorage.flush();
  });
}

}  // namespace eng
