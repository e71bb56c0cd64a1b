#include "engine/assets/EngineTypes.h"

#include "engine/assets/TypeRegistry.h"

namespace eng {

void RegisterEngineTypes() {}

}  // namespace eng
