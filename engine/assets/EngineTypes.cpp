#include "engine/assets/EngineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/SoundSource.h"
#include "engine/render/Camera.h"

namespace eng {

void RegisterEngineTypes() {
  TypeRegistry::Register<Camera>("Camera");
  TypeRegistry::Register<SoundSource>("SoundSource");
}

}  // namespace eng
