#include "engine/ui/UIFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UIWidget.h"

namespace eng {

namespace {

// The focus of one scene, kept in the scene.
struct FocusState : SceneState {
  Ref<GameObject> focused;
  Rect rect;
  bool chosen = false;     // moved there by the player, not by default
  bool keepSpace = false;  // see UIFocus::SetKeepSpace
  bool settleDue = false;  // frames were routed without keys: settle before the focus is read
};

FocusState& F() { return Scene::CurrentState<FocusState>(); }

template <class Fn>
void ForReceivers(GameObject* g, Fn&& fn) {
  for (auto& b : g->behaviours())
    if (auto* r = FastCast<UIEventReceiver>(b.get())) fn(*r);
}

// `first` is only ever raised here, so the caller starts it at false. A receiver that is not
// focusable has no say in it.
bool Focusable(GameObject* g, bool& first) {
  bool any = false;
  ForReceivers(g, [&](UIEventReceiver& r) {
    if (!r.Focusable()) return;
    any = true;
    first = first || r.FocusFirst();
  });
  return any;
}

bool KeepsTextKeys(GameObject* g) {
  bool keeps = false;
  ForReceivers(g, [&](UIEventReceiver& r) { keeps = keeps || r.KeepsTextKeys(); });
  return keeps;
}

void SendFocus(GameObject* g, bool on) {
  if (g && !g->IsDestroyed()) ForReceivers(g, [&](UIEventReceiver& r) { r.OnFocus(on); });
}

bool IsSelfOrAncestor(const GameObject* maybeAncestor, const GameObject* g) {
  for (; g; g = g->parent())
    if (g == maybeAncestor) return true;
  return false;
}

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Rows first: two rectangles whose centres are within half a height count as one row.
bool ReadsBefore(const UIFocus::Candidate& a, const UIFocus::Candidate& b) {
  // Screen y grows upwards, so the larger y reads first. With heights 40 and 60 the tolerance is
  // 20: centres 15 apart in y are ordered by x, centres 25 apart by y.
  const Vec2 ca = Centre(a.screen), cb = Centre(b.screen);
  const float rowTolerance = std::min(a.screen.h, b.screen.h) / 2;
  if (std::fabs(ca.y - cb.y) > rowTolerance) return ca.y > cb.y;
  return ca.x < cb.x;
}

// The nearest candidate whose centre lies ahead in direction `d`, favouring those in line.
int Nearest(const std::vector<UIFocus::Candidate>& all, int from, Vec2 d) {
  // `d` is a unit axis, which makes `along` the distance ahead and `across` the distance to the
  // side. Going right, an offset of (100, 20) scores 100 + 2 * 20 = 140 and beats (90, 40) at 170,
  // although the latter is closer in a straight line. Returns -1 when nothing qualifies.
  const Vec2 c0 = Centre(all[static_cast<size_t>(from)].screen);
  int best = -1;
  float bestScore = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (static_cast<int>(i) == from) continue;
    const Vec2 v = Centre(all[i].screen) - c0;
    const float along = v.x * d.x + v.y * d.y;
    const float across = std::fabs(v.x * d.y - v.y * d.x);
    // Drops what is level with or behind the start, and what lies more than three times as far
    // sideways as ahead.
    if (along <= 1 || across > along * 3) continue;
    const float score = along + across * 2;
    if (best < 0 || score < bestScore) best = static_cast<int>(i), bestScore = score;
  }
  return best;
}

void Activate(GameObject* g) {
  UIEventReceiver::SendPress(g, true);
  UIEventReceiver::SendPress(g, false);
  UIEventReceiver::SendClick(g);
}

}  // namespace

void UIFocus::SetKeepSpace(bool keep) { F().keepSpace = keep; }

std::vector<UIFocus::Candidate> UIFocus::Candidates(const Scene& scene) {
  std::vector<Candidate> out;
  Candidates(scene, out);
  return out;
}

void UIFocus::Candidates(const Scene& scene, std::vector<Candidate>& out) {
  out.clear();
  // Asked every frame: the lists are kept between calls so a frame allocates nothing here.
  thread_local std::vector<UICamera*> cams;
  thread_local std::vector<Behaviour*> colliders;
  cams.clear();
  for (Behaviour* b : scene.Enabled(BehaviourKind::UICamera)) cams.push_back(static_cast<UICamera*>(b));
  const Vec2 screen = scene.screenSize();
  colliders.assign(scene.Enabled(BehaviourKind::UICollider).begin(), scene.Enabled(BehaviourKind::UICollider).end());
  for (Behaviour* b : colliders) {
    auto* c = static_cast<UICollider*>(b);
    if (!c->isActiveAndEnabled()) continue;
    GameObject* g = c->gameObject();
    bool first = false;
    if (!Focusable(g, first)) continue;
    // A nearly transparent widget counts as hidden; a collider without a widget passes.
    if (const UIWidget* w = g->GetBehaviour<UIWidget>(); w && (!w->enabled() || w->FinalAlpha() < 0.05f)) continue;
    const Camera* cam = nullptr;
    // There is no break, so the last matching camera in the list wins.
    for (UICamera* uc : cams)
      if (uc->isActiveAndEnabled() && uc->camera() && uc->camera()->DrawsLayer(g->layer())) cam = uc->camera();
    Rect box;
    if (!cam || !c->LocalBox(box)) continue;
    // The limits start inverted so the first corner sets them. All four corners are projected
    // because rotation can make any of them the extreme one.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 corner : {Vec2{box.x, box.y}, Vec2{box.x + box.w, box.y}, Vec2{box.x, box.y + box.h},
                        Vec2{box.x + box.w, box.y + box.h}}) {
      const Vec2 p = cam->WorldToScreen(g->TransformPoint({corner.x, corner.y, 0}));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const Rect r{x0, y0, x1 - x0, y1 - y0};
    const Vec2 mid = Centre(r);
    // Only the centre has to be on screen, so a button partly past the edge still takes part.
    if (mid.x < 0 || mid.y < 0 || mid.x > screen.x || mid.y > screen.y) continue;
    // Covered by something on top (a panel over the menu): not reachable by touch either.
    GameObject* top = UICamera::Raycast(mid);
    // The hit may be a collider on a child of `g`, which still counts as reaching `g`.
    if (!top || !IsSelfOrAncestor(g, top)) continue;
    out.push_back({g, r, first});
  }
  // Insertion keeps equals in scene order, as a stable sort would, without its scratch buffer.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && ReadsBefore(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

namespace {
// Where the focus rests before the player moves it; `at` is its place among `all` (-1 if
// none), and the place it rests at is returned.
int Settle(FocusState& f, const std::vector<UIFocus::Candidate>& all, int at) {
  if (at < 0 && all.empty()) {
    if (f.focused) UIFocus::SetFocused(nullptr);
    return -1;
  }
  // Until the player moves it, the focus waits on the screen's obvious button, which may
  // come up (or be enabled) a little after the others.
  if (at < 0 || !f.chosen) {
    int pick = at < 0 ? 0 : at;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].first) {
        pick = static_cast<int>(i);
        break;
      }
    if (at < 0) f.chosen = false;
    if (pick != at) UIFocus::SetFocused(all[static_cast<size_t>(pick)].object);
    at = pick;
  }
  return at;
}
}  // namespace

GameObject* UIFocus::focused() {
  FocusState& f = F();
  if (f.settleDue) {
    // Where the frames routed without keys would have left it, worked out now it is asked.
    f.settleDue = false;
    if (const Scene* scene = Scene::Current()) {
      thread_local std::vector<Candidate> all;
      Candidates(*scene, all);
      int at = -1;
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i].object == f.focused.get()) at = static_cast<int>(i);
      at = Settle(f, all, at);
      if (at >= 0) f.rect = all[static_cast<size_t>(at)].screen;
    }
  }
  return f.focused.get();
}

// Leaves `chosen` as it was: while that is false, Route can still move the focus to a candidate
// marked `first`.
void UIFocus::SetFocused(GameObject* g) {
  FocusState& f = F();
  GameObject* was = f.focused.get();
  if (was == g) return;
  // Stored before the messages go out, so a handler that asks for focused() gets the new object.
  f.focused = Ref<GameObject>(g);
  SendFocus(was, false);
  SendFocus(g, true);
}

bool UIFocus::ringVisible() {
  const Input::Device d = Input::lastDevice();
  return F().focused && (d == Input::Device::Keyboard || d == Input::Device::Pad);
}

// The rectangle is the one the last Route stored; after a SetFocused it stays the old one until
// Route runs again.
bool UIFocus::FocusedRect(Rect& out) {
  if (!F().focused) return false;
  out = F().rect;
  return true;
}

// Drops the state without sending OnFocus(false) to the object that had the focus.
void UIFocus::Reset() {
  F() = FocusState{};
}

void UIFocus::Route(Scene& scene) {
  FocusState& f = scene.State<FocusState>();
  const bool keepSpace = f.keepSpace;  // read and cleared once a frame
  f.keepSpace = false;
  // Only keys, the pad and the ring they show read the focus: while the player points and
  // taps, it is worked out on a press alone (which takes it along), not every frame. The
  // first key then finds it where it would have been waiting.
  const Input::Device device = Input::lastDevice();
  if (device != Input::Device::Keyboard && device != Input::Device::Pad && !Input::GetMouseButtonDown() &&
      Input::touchCount() == 0) {
    f.settleDue = true;
    return;
  }
  f.settleDue = false;
  thread_local std::vector<Candidate> kept;  // kept between frames
  Candidates(scene, kept);
  const std::vector<Candidate>& all = kept;
  auto indexOf = [&](const GameObject* g) {
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].object == g) return static_cast<int>(i);
    return -1;
  };
  // A press on a button takes the focus with it.
  if (Input::GetMouseButtonDown() || Input::touchCount() > 0)
    if (GameObject* sel = UICamera::selectedObject(); sel && indexOf(sel) >= 0) {
      SetFocused(sel);
      f.chosen = true;
    }

  int at = indexOf(f.focused.get());
  if (at < 0 && all.empty()) {
    if (f.focused) SetFocused(nullptr);
    return;
  }
  at = Settle(f, all, at);

  const bool textKeys = KeepsTextKeys(all[static_cast<size_t>(at)].object);
  const int count = static_cast<int>(all.size());
  int next = at;
  if (Input::GetKeyDown(KeyTab)) next = Input::GetKey(KeyLeftShift) ? (at + count - 1) % count : (at + 1) % count;
  auto step = [&](int key, Vec2 d) {
    if (next != at || !Input::GetKeyDown(key)) return;
    if (const int n = Nearest(all, at, d); n >= 0) next = n;
  };
  step(KeyUp, {0, 1});
  step(KeyDown, {0, -1});
  if (!textKeys) {
    step(KeyLeft, {-1, 0});
    step(KeyRight, {1, 0});
  }
  if (next != at) {
    SetFocused(all[static_cast<size_t>(next)].object);
    f.chosen = true;
    at = next;
  }
  f.rect = all[static_cast<size_t>(at)].screen;
  if (textKeys) return;
  for (int key : {KeyReturn, KeyPadEnter, KeySpace})
    if (Input::GetKeyDown(key) && !(key == KeySpace && keepSpace)) {
      Input::Consume(key);
      Activate(all[static_cast<size_t>(at)].object);
      break;
    }
}

}  // namespace eng
