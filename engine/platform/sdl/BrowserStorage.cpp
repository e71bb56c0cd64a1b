#include "engine/store/BrowserStorage.h"

namespace eng {

// A desktop's files stay where they are written: there is nothing to copy.
void BrowserStorage::Flush() {}

}  // namespace eng
