#include "engine/assets/EngineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/CircleCollider2D.h"
#include "engine/render/ObjectAnimation.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace eng {

void RegisterEngineTypes() {
  TypeRegistry::Register<Camera>("Camera");
  TypeRegistry::Register<SpriteRenderer>("SpriteRenderer");
  TypeRegistry::Register<SpriteAnimation>("SpriteAnimation");
  TypeRegistry::Register<ObjectAnimation>("ObjectAnimation");
  TypeRegistry::Register<ParticleEmitter>("ParticleEmitter");
  TypeRegistry::Register<TrailRenderer>("TrailRenderer");
  TypeRegistry::Register<BoxCollider2D>("BoxCollider2D");
  TypeRegistry::Register<CircleCollider2D>("CircleCollider2D");
}

}  // namespace eng
