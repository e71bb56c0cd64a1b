#include "engine/ui/UICamera.h"

#include <algorithm>
#include <climits>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UIRoot.h"

namespace eng {

namespace {

struct TouchState {
  Ref<GameObject> pressed;  // where it went down (empty: the world's)
  Ref<GameObject> over;     // what it is over now
  Ref<UICamera> camera;     // the camera that saw the press
  bool taken = false;
  bool ended = false;  // forgotten at the next routing
};

// The routing state of one scene, kept in the scene.
struct Router : SceneState {
  std::map<int, TouchState, std::less<int>, recycle::Allocator<std::pair<const int, TouchState>>> touches;
  Ref<GameObject> hovered;
  Ref<GameObject> selected;
  int64_t routedFrame = -1;
  bool mouseSeen = false;
  Vec2 firstMouse{};
  Vec2 currentTouchPosition{};
  int currentTouchId = 0;
  UICamera* currentCamera = nullptr;
  std::vector<std::function<void(const Touch&)>> onFallthrough;
};

// The router of a scene, made when the scene first routes or asks.
Router& R(Scene& scene) {
  auto* r = static_cast<Router*>(scene.state(SceneSlot::UIRouting));
  if (!r) {
    auto made = std::make_unique<Router>();  // the mouse has not moved yet: it sits at 0, 0
    r = made.get();
    scene.SetState(SceneSlot::UIRouting, std::move(made));
  }
  return *r;
}
// The router of the scene being run; nullptr without one.
Router* R() {
  Scene* s = Scene::Current();
  return s ? &R(*s) : nullptr;
}

struct Hit {
  GameObject* object = nullptr;
  UICamera* camera = nullptr;
};

Hit RaycastIn(const Scene& scene, Vec2 screen) {
  UICamera* few[4];
  recycle::Vector<UICamera*> many;
  size_t n = 0;
  for (Behaviour* b : scene.Enabled(BehaviourKind::UICamera)) {
    auto* c = static_cast<UICamera*>(b);
    if (!c->camera()) continue;
    if (n < 4)
      few[n++] = c;
    else {
      if (many.empty()) many.assign(few, few + n);
      many.push_back(c);
      ++n;
    }
  }
  UICamera** cams = many.empty() ? few : many.data();
  // The camera drawn last is on top; of one depth, the first in the scene.
  // Insertion keeps ties in scene order, as a stable sort would, without its scratch buffer.
  for (size_t i = 1; i < n; ++i)
    for (size_t j = i; j > 0 && cams[j]->camera()->depth > cams[j - 1]->camera()->depth; --j) std::swap(cams[j], cams[j - 1]);
  const auto& colliders = scene.Enabled(BehaviourKind::UICollider);
  for (size_t ci = 0; ci < n; ++ci) {
    UICamera* uc = cams[ci];
    const Camera& cam = *uc->camera();
    UICollider* best = nullptr;
    int bestKey = INT_MIN;
    float bestZ = 0;
    for (Behaviour* b : colliders) {
      auto* c = static_cast<UICollider*>(b);
      if (!cam.DrawsLayer(c->gameObject()->layer()) || !c->Contains(cam, screen)) continue;
      const int key = c->DrawKey();
      const float z = c->gameObject()->position().z;
      // Higher draw order wins; then nearer (smaller z); then later in the scene (drawn later).
      if (!best || key > bestKey || (key == bestKey && z <= bestZ)) best = c, bestKey = key, bestZ = z;
    }
    if (best) return {best->gameObject(), uc};
  }
  return {};
}

}  // namespace

void UICamera::Describe(FieldTable& f) {
  f.Bool("useMouse", &UICamera::useMouse);
  f.Bool("useTouch", &UICamera::useTouch);
}

Camera* UICamera::camera() const { return gameObject()->GetBehaviour<Camera>(); }

Vec3 UICamera::ScreenToUI(Vec2 screen) const {
  const Camera* c = camera();
  return c ? c->ScreenToWorld(screen) : Vec3{screen.x, screen.y, 0};
}

Vec2 UICamera::UIToScreen(Vec3 ui) const {
  const Camera* c = camera();
  return c ? c->WorldToScreen(ui) : ui.xy();
}

void UICamera::Awake() {
  if (!camera()) Log::Error("UICamera:Awake: no Camera on " + gameObject()->Path() + "; the UI there takes no touches");
}

void UICamera::Update() {
  if (Camera* c = camera())
    if (const UIRoot* root = UIRoot::Find(gameObject())) c->orthographicSize = root->activeHeight() / 2;
  Router& r = R(*scene());
  // Every UI camera calls in; the first of the frame routes for all of them.
  if (r.routedFrame == scene()->time().frameCount) return;
  r.routedFrame = scene()->time().frameCount;
  Route(*scene());
}

void UICamera::Route(Scene& scene) {
  Router& r = R(scene);
  InputState& input = scene.input();
  for (auto it = r.touches.begin(); it != r.touches.end();) it = it->second.ended ? r.touches.erase(it) : std::next(it);

  // The first UI camera in use, in scene order, says what is routed.
  const auto& inUse = scene.Enabled(BehaviourKind::UICamera);
  const UICamera* settings = inUse.empty() ? nullptr : static_cast<const UICamera*>(inUse.front());
  const bool useMouse = !settings || settings->useMouse, useTouch = !settings || settings->useTouch;

  // Hover follows the free mouse once it has moved at all (a touch screen never hovers).
  const Vec2 mouse = input.mousePosition();
  if (!r.mouseSeen && !(mouse == r.firstMouse)) r.mouseSeen = true;
  if (useMouse && r.mouseSeen && !input.GetMouseButton()) {
    GameObject* now = RaycastIn(scene, mouse).object;
    if (now != r.hovered.get()) {
      GameObject* was = r.hovered.get();
      r.hovered = Ref<GameObject>(now);
      if (was) UIEventReceiver::SendHover(was, false);
      if (now) UIEventReceiver::SendHover(now, true);
    }
  }

  // A copy: receivers may act on input (and even add scripted touches) while we walk.
  const recycle::Vector<Touch> touches(input.touches().begin(), input.touches().end());
  for (const Touch& t : touches) {
    if (t.fingerId < 0 ? !useMouse : !useTouch) continue;
    r.currentTouchId = t.fingerId;
    r.currentTouchPosition = t.position;
    const Hit hit = RaycastIn(scene, t.position);
    auto found = r.touches.find(t.fingerId);
    if (t.phase == TouchPhase::Began || found == r.touches.end()) {
      if (t.phase != TouchPhase::Began) continue;  // a touch from before the router woke
      TouchState& s = r.touches[t.fingerId];
      s = TouchState{Ref<GameObject>(hit.object), Ref<GameObject>(hit.object), Ref<UICamera>(hit.camera), hit.object != nullptr, false};
      r.currentCamera = hit.camera;
      r.selected = Ref<GameObject>(hit.object);
      if (hit.object) {
        UIEventReceiver::SendPress(hit.object, true);
      } else {
        const recycle::Vector<std::function<void(const Touch&)>> callbacks(r.onFallthrough.begin(), r.onFallthrough.end());
        for (auto& cb : callbacks)
          if (cb) cb(t);
      }
      continue;
    }
    TouchState& s = found->second;
    r.currentCamera = s.camera.get();
    if (hit.object != s.over.get()) {
      GameObject* was = s.over.get();
      s.over = Ref<GameObject>(hit.object);
      if (was) UIEventReceiver::SendTransit(was, false);
      if (hit.object) UIEventReceiver::SendTransit(hit.object, true);
    }
    if (t.phase == TouchPhase::Moved && s.pressed && !(t.deltaPosition == Vec2{}))
      UIEventReceiver::SendDrag(s.pressed.get(), t.deltaPosition);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      s.ended = true;
      GameObject* pressed = s.pressed.get();
      GameObject* over = s.over.get();
      // Lifting a touch that slid onto something slides it off again.
      if (over && over != pressed) UIEventReceiver::SendTransit(over, false);
      if (pressed) {
        UIEventReceiver::SendPress(pressed, false);
        if (t.phase == TouchPhase::Ended && over == pressed && s.pressed) UIEventReceiver::SendClick(pressed);
      }
    }
  }
  r.currentCamera = nullptr;
  UIFocus::Route(scene);
}

GameObject* UICamera::hoveredObject() {
  Router* r = R();
  return r ? r->hovered.get() : nullptr;
}
GameObject* UICamera::selectedObject() {
  Router* r = R();
  return r ? r->selected.get() : nullptr;
}
void UICamera::SetSelectedObject(GameObject* g) {
  if (Router* r = R()) r->selected = Ref<GameObject>(g);
}
Vec2 UICamera::currentTouchPosition() {
  Router* r = R();
  return r ? r->currentTouchPosition : Vec2{};
}
int UICamera::currentTouchId() {
  Router* r = R();
  return r ? r->currentTouchId : 0;
}
UICamera* UICamera::currentCamera() {
  Router* r = R();
  return r ? r->currentCamera : nullptr;
}
void UICamera::AddFallthrough(Scene& scene, std::function<void(const Touch&)> callback) {
  R(scene).onFallthrough.push_back(std::move(callback));
}

GameObject* UICamera::Raycast(Vec2 screen) {
  const Scene* s = Scene::Current();
  return s ? RaycastIn(*s, screen).object : nullptr;
}

bool UICamera::TouchTakenByUI(int fingerId) {
  Router* r = R();
  if (!r) return false;
  auto& t = r->touches;
  auto it = t.find(fingerId);
  return it != t.end() && it->second.taken;
}

bool UICamera::AnyTouchTakenByUI() {
  Router* r = R();
  if (!r) return false;
  for (auto& [id, s] : r->touches)
    if (s.taken) return true;
  return false;
}

GameObject* UICamera::PressedObject(int fingerId) {
  Router* r = R();
  if (!r) return nullptr;
  auto& t = r->touches;
  auto it = t.find(fingerId);
  return it != t.end() ? it->second.pressed.get() : nullptr;
}

void UICamera::ResetRouting() {
  if (Scene* s = Scene::Current()) {
    s->SetState(SceneSlot::UIRouting, nullptr);
    R(*s).firstMouse = s->input().mousePosition();  // a mouse resting where it is has not moved
    UIFocus::Reset();
  }
}

}  // namespace eng
