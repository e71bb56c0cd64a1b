// Where a scene object shows on the page, so that a script can touch it as a finger would
// (the browser test). Only the page has it; JavaScript reaches it through
// Module.tuftonScreenOf (screen-probe-pre.js).
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

// Five numbers: the object's screen position (pixels, origin bottom left), the screen's
// size, and 1 when the object is active in the hierarchy. All -1 when the object or the
// camera does not exist.
extern "C" EMSCRIPTEN_KEEPALIVE const float* tufton_screen_of(const char* objectPath, const char* cameraPath) {
  static float out[5];
  for (float& f : out) f = -1;
  eng::Scene* scene = eng::Scene::Current();
  eng::GameObject* object = scene ? scene->Find(objectPath) : nullptr;
  eng::GameObject* cameraObject = scene ? scene->Find(cameraPath) : nullptr;
  eng::Camera* camera = cameraObject ? cameraObject->GetBehaviour<eng::Camera>() : nullptr;
  if (!object || !camera) return out;
  const eng::Vec2 at = camera->WorldToScreen(object->position());
  const eng::Vec2 size = camera->screenSize();
  out[0] = at.x;
  out[1] = at.y;
  out[2] = size.x;
  out[3] = size.y;
  out[4] = object->activeInHierarchy() ? 1.0f : 0.0f;
  return out;
}

#endif  // __EMSCRIPTEN__
