/*
 * Relates the fixed UI height to the pixel screen of the root's scene, or to the camera's static
 * screen size when the root has no scene.
 */
#include "engine/ui/UIRoot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace eng {

void UIRoot::Describe(FieldTable& f) { f.Int("manualHeight", &UIRoot::manualHeight, {1, 16384}); }

UIRoot* UIRoot::Find(const GameObject* near) {
  for (const GameObject* g = near; g; g = g->parent())
    if (auto* r = g->GetBehaviour<UIRoot>()) return r;
  // A null near skips the walk and searches the current scene.
  Scene* s = near ? near->scene() : Scene::Current();
  return s ? s->FindBehaviour<UIRoot>() : nullptr;
}

Vec2 UIRoot::screen() const { return scene() ? scene()->screenSize() : Camera::ScreenSize(); }

float UIRoot::activeWidth() const {
  const Vec2 screen = this->screen();
  // 720 units on a 1920x1080 screen give 720 * 1920 / 1080 = 1280.
  return screen.y > 0 ? activeHeight() * screen.x / screen.y : activeHeight();
}

float UIRoot::pixelsPerUnit() const { return screen().y / activeHeight(); }

float UIRoot::pixelSizeAdjustment() const {
  const float h = screen().y;
  return h > 0 ? activeHeight() / h : 1.0f;
}

}  // namespace eng
