// Where a scene object shows on the page, so that a script can touch it as a finger would
// (the browser test). Only the page has it; JavaScript reaches it through
// Module.tuftonScreenOf (screen-probe-pre.js).
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UILabel.h"

// Six numbers: the object's screen position (pixels, origin bottom left), the screen's
// size, 1 when the object is active in the hierarchy, and for a label the size its letters
// are printed at on the screen (pixels; else -1). All -1 when the object or the camera does
// not exist.
extern "C" EMSCRIPTEN_KEEPALIVE const float* tufton_screen_of(const char* objectPath, const char* cameraPath) {
  static float out[6];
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
  if (auto* label = object->GetBehaviour<eng::UILabel>()) {
    // Screen pixels per label unit, upright.
    const eng::Affine2& m = object->DrawMatrix();
    const eng::Vec2 a = m.Apply({0, 0}), b = m.Apply({0, 1});
    out[5] = (camera->WorldToScreen({b.x, b.y, 0}) - camera->WorldToScreen({a.x, a.y, 0})).Length() * label->PrintedFontSize();
  }
  return out;
}

namespace {

void AddControls(const eng::GameObject* g, const eng::Camera& camera, std::vector<float>& out) {
  if (!g->activeInHierarchy()) return;
  const eng::UICollider* collider = g->GetBehaviour<eng::UICollider>();
  eng::Rect box;
  if (collider && collider->isActiveAndEnabled() && collider->LocalBox(box) && box.w > 0 && box.h > 0) {
    const eng::Affine2& m = g->DrawMatrix();
    const eng::Vec2 corners[4] = {m.Apply({box.x, box.y}), m.Apply({box.x + box.w, box.y}),
                                  m.Apply({box.x + box.w, box.y + box.h}), m.Apply({box.x, box.y + box.h})};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const eng::Vec2& c : corners) {
      const eng::Vec2 s = camera.WorldToScreen({c.x, c.y, 0});
      x0 = std::min(x0, s.x);
      y0 = std::min(y0, s.y);
      x1 = std::max(x1, s.x);
      y1 = std::max(y1, s.y);
    }
    out.insert(out.end(), {x0, y0, x1, y1});
  }
  for (const eng::GameObject* c : g->children()) AddControls(c, camera, out);
}

}  // namespace

// Where every control that takes a touch lies now, so the page's own buttons keep off them:
// the count, the screen's size, then left, bottom, right, top of each (pixels, origin
// bottom left). The count is -1 when the camera does not exist.
extern "C" EMSCRIPTEN_KEEPALIVE const float* tufton_controls(const char* cameraPath) {
  static std::vector<float> out;
  out.assign(3, 0);
  out[0] = -1;
  eng::Scene* scene = eng::Scene::Current();
  eng::GameObject* cameraObject = scene ? scene->Find(cameraPath) : nullptr;
  eng::Camera* camera = cameraObject ? cameraObject->GetBehaviour<eng::Camera>() : nullptr;
  if (!camera) return out.data();
  for (const eng::GameObject* r : scene->roots()) AddControls(r, *camera, out);
  out[0] = static_cast<float>((out.size() - 3) / 4);
  out[1] = camera->screenSize().x;
  out[2] = camera->screenSize().y;
  return out.data();
}

#endif  // __EMSCRIPTEN__
