#include "engine/assets/EngineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace eng {

void RegisterEngineTypes() {
  TypeRegistry::Register<Camera>("Camera");
}

}  // namespace eng
