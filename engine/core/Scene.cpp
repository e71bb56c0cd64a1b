#include "engine/core/Scene.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
thread_local Scene* tCurrent = nullptr;
}

// Behaviour::isActiveAndEnabled without the call: the frame asks it of every behaviour twice.
inline bool Scene::Runs(const Behaviour* b) {
  return b->enabled_ && !b->destroyed_ && b->gameObject_ && b->gameObject_->activeInHierarchy();
}

namespace {
// Whether the behaviour's class has its own Update / LateUpdate: most (sprites, colliders,
// panels) leave them empty, and calling them costs a visit to every behaviour per phase.
// g++ gives the function a virtual call would reach; elsewhere every class counts as having
// its own, which calls them all as before.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
bool OwnUpdate(Behaviour* b) {
  void (Behaviour::*f)() = &Behaviour::Update;
  return reinterpret_cast<void*>(b->*f) != reinterpret_cast<void*>(&Behaviour::Update);
}
bool OwnLateUpdate(Behaviour* b) {
  void (Behaviour::*f)() = &Behaviour::LateUpdate;
  return reinterpret_cast<void*>(b->*f) != reinterpret_cast<void*>(&Behaviour::LateUpdate);
}
#pragma GCC diagnostic pop
#else
bool OwnUpdate(Behaviour*) { return true; }
bool OwnLateUpdate(Behaviour*) { return true; }
#endif
}  // namespace

void Scene::RefreshPhases() {
  phasesStale_ = false;
  updating_.clear();
  lateUpdating_.clear();
  for (Behaviour* b : behaviours_) {
    // A behaviour not yet started stays in this list even without its own Update, because the
    // Update phase is also what calls Start.
    if (!b->started_ || OwnUpdate(b)) updating_.push_back(b);
    if (OwnLateUpdate(b)) lateUpdating_.push_back(b);
  }
}

Scene* Scene::Current() { return tCurrent; }
void Scene::MakeCurrent() { tCurrent = this; }
// Remembers the scene that was current, so nested scopes, even for different scenes, unwind to the
// right one.
Scene::Scope::Scope(Scene* scene) : previous_(tCurrent) { tCurrent = scene; }
Scene::Scope::~Scope() { tCurrent = previous_; }

const Clock& Time::Get() {
  // With no current scene, callers read a default clock and need no check of their own.
  static const Clock none{};
  Scene* s = Scene::Current();
  return s ? s->time() : none;
}
void Time::SetTimeScale(float scale) {
  if (Scene* s = Scene::Current()) s->time().timeScale = scale;
}

namespace {
struct ApplicationHooks : SceneState {
  Application::Hooks hooks;
};
}  // namespace

Application::Hooks& Application::Of(Scene& scene) { return scene.State<ApplicationHooks>().hooks; }

bool Application::OpenURL(const std::string& url) {
  if (Scene* s = Scene::Current())
    if (auto& open = Of(*s).openUrl) return open(url);
  return false;
}

std::string Application::Address(const std::string& url) {
  if (Scene* s = Scene::Current())
    if (auto& address = Of(*s).address) return address(url);
  return url;
}

Vec2 Application::ScreenSize() {
  Scene* s = Scene::Current();
  return s ? s->screenSize() : Vec2{1280, 720};
}

Scene::Scene() {
  // Only the first scene on a thread makes itself current; a later one does not displace it.
  if (!tCurrent) tCurrent = this;
}

Scene::~Scene() {
  // Tear down as a scene unload would: callbacks run, then everything goes.
  Scene* previous = tCurrent;
  // Callbacks run during the teardown must find this scene as the current one.
  tCurrent = this;
  sequences_.Clear();
  for (auto* b : behaviours_) b->StopAllSequences();
  for (auto* b : pendingBehaviours_) b->StopAllSequences();
  // Walks a copy, because DestroyNow removes each object from the list it came from.
  for (auto* r : std::vector<GameObject*>(roots_)) DestroyNow(r);
  for (auto* t : std::vector<GameObject*>(templates_)) DestroyNow(t);
  PurgeDestroyed();
  objects_.clear();
  // Scene state goes after the objects, so that OnDestroy callbacks can still reach it.
  for (auto& slot : slots_) slot.reset();
  keyed_.clear();
  // If this scene was the current one, the pointer becomes null rather than naming a destroyed
  // scene.
  tCurrent = previous == this ? nullptr : previous;
}

SceneState* Scene::FindKeyed(const void* key) const {
  for (const auto& [k, state] : keyed_)
    if (k == key) return state.get();
  return nullptr;
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
  TreeChanged(false);
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(this, name)));
  GameObject* g = objects_.back().get();
  if (parent) {
    g->parent_ = parent;
    g->chainActive_ = parent->chainActive_;
    parent->AddChild(g);
  } else {
    roots_.push_back(g);
  }
  return g;
}

void Scene::RemoveRoot(GameObject* g) { roots_.erase(std::remove(roots_.begin(), roots_.end(), g), roots_.end()); }

void Scene::MarkTemplate(GameObject* object) {
  if (object->parent_) object->parent_->RemoveChild(object);
  object->parent_ = nullptr;
  object->TransformChanged();
  RemoveRoot(object);
  templates_.push_back(object);
  object->templateRoot_ = true;
  object->RefreshChainActive();
  // A template never takes part in the frame: undo anything its behaviours started.
  recycle::Vector<Ref<GameObject>> nodes;
  // The nodes are gathered before any callback runs, so an OnDisable that changes the tree does
  // not disturb the walk.
  object->WalkImpl(true, [&](GameObject* g) {
    nodes.emplace_back(g);
    return true;
  });
  for (auto& n : nodes)
    for (auto& b : n->behaviours_) Deactivate(b.get());
}

void Scene::Enlist(Behaviour* b) {
  TreeChanged(false);
  if (inPhase_)
    pendingBehaviours_.push_back(b);
  else {
    auto pos = std::upper_bound(behaviours_.begin(), behaviours_.end(), b, [](Behaviour* x, Behaviour* y) {
      return x->ExecutionOrder() < y->ExecutionOrder();
    });
    behaviours_.insert(pos, b);
    phasesStale_ = true;
  }
}

void Scene::OnBehaviourAttached(Behaviour* b) {
  Enlist(b);
  if (loadDepth_ == 0 && b->gameObject()->activeInHierarchy()) Activate(b);
}

namespace {
// The copy is still shaped as its original: as many children, each in the same order with
// the same kinds of behaviour.
bool SameShape(const GameObject* copy, const GameObject* original) {
  const auto& cb = copy->behaviours();
  const auto& ob = original->behaviours();
  if (cb.size() != ob.size()) return false;
  for (size_t i = 0; i < cb.size(); ++i) {
    const Behaviour &c = *cb[i], &o = *ob[i];
    if (typeid(c) != typeid(o)) return false;
  }
  const auto& cc = copy->children();
  const auto& oc = original->children();
  if (cc.size() != oc.size()) return false;
  for (size_t i = 0; i < cc.size(); ++i)
    if (!SameShape(cc[i], oc[i])) return false;
  return true;
}
}  // namespace

void Scene::Park(GameObject* copy) {
  if (!copy || copy->destroyed_) return;
  GameObject* original = copy->copiedFrom();
  if (!original || !SameShape(copy, original)) {
    Destroy(copy);
    return;
  }
  Scope scope(this);
  recycle::Vector<GameObject*> nodes;
  copy->WalkImpl(true, [&](GameObject* g) {
    nodes.push_back(g);
    return true;
  });
  for (GameObject* g : nodes)
    for (auto& b : g->behaviours_) Deactivate(b.get());
  if (copy->parent_)
    copy->parent_->RemoveChild(copy);
  else
    RemoveRoot(copy);
  copy->parent_ = nullptr;
  copy->activeSelf_ = false;
  copy->RefreshChainActive();
  for (GameObject* g : nodes) {
    if (!g->tag_.empty()) {
      Retag(g->tag_, std::string());
      g->tag_.clear();
    }
    g->Renew();
    for (auto& b : g->behaviours_) {
      b->Renew();
      b->parked_ = true;
    }
  }
  purgeDue_ = true;
  for (Shelf& shelf : shelves_)
    if (shelf.original.get() == original) {
      shelf.settling.push_back(copy);
      return;
    }
  shelves_.push_back({Ref<GameObject>(original), {}, {copy}});
}

GameObject* Scene::TakeParked(const GameObject* original, GameObject* parent) {
  for (Shelf& shelf : shelves_) {
    if (shelf.original.get() != original || shelf.ready.empty()) continue;
    GameObject* copy = shelf.ready.back();
    shelf.ready.pop_back();
    TreeChanged(false);
    copy->parent_ = parent;
    if (parent)
      parent->AddChild(copy);
    else
      roots_.push_back(copy);
    copy->RefreshChainActive();
    copy->TransformChanged();
    // As CloneTree attaches them: each object before its children, in order.
    copy->WalkImpl(true, [&](GameObject* g) {
      for (auto& b : g->behaviours_) {
        b->parked_ = false;
        b->awoken_ = false;
        b->started_ = false;
        Enlist(b.get());
      }
      return true;
    });
    return copy;
  }
  return nullptr;
}

void Scene::MergePending() {
  if (pendingBehaviours_.empty()) return;
  auto pending = std::move(pendingBehaviours_);
  pendingBehaviours_.clear();
  for (auto* b : pending) {
    if (b->destroyed_ || b->parked_) continue;
    auto pos = std::upper_bound(behaviours_.begin(), behaviours_.end(), b, [](Behaviour* x, Behaviour* y) {
      return x->ExecutionOrder() < y->ExecutionOrder();
    });
    behaviours_.insert(pos, b);
    phasesStale_ = true;
  }
}

void Scene::EndLoad(const std::vector<GameObject*>& loadedRoots) { EndLoad(loadedRoots.data(), loadedRoots.size()); }

void Scene::EndLoad(GameObject* const* roots, size_t count) {
  Scope scope(this);
  // Loads may nest. Only the call that brings the depth to zero wakes behaviours, and it wakes
  // those under the roots it was given.
  if (loadDepth_ > 0) --loadDepth_;
  if (loadDepth_ > 0) return;
  // In execution order, ties in the order met: a sort by (order, place) is the stable sort
  // without its scratch buffer.
  struct Waking {
    int order;
    uint32_t place;
    Behaviour* b;
  };
  recycle::Vector<Waking> wake;
  for (size_t i = 0; i < count; ++i) {
    GameObject* r = roots[i];
    // Behaviours skipped here get their Awake when the object is first activated, through
    // OnActivationChanged.
    if (!r->activeInHierarchy()) continue;
    r->WalkImpl(false, [&](GameObject* g) {
      for (auto& b : g->behaviours_) wake.push_back({b->ExecutionOrder(), static_cast<uint32_t>(wake.size()), b.get()});
      return true;
    });
  }
  std::sort(wake.begin(), wake.end(),
            [](const Waking& x, const Waking& y) { return x.order != y.order ? x.order < y.order : x.place < y.place; });
  // Weak references, because one behaviour's Awake may destroy or deactivate another still waiting
  // its turn; both are checked again before each call.
  recycle::Vector<Ref<Behaviour>> refs;
  refs.reserve(wake.size());
  for (const Waking& w : wake) refs.emplace_back(w.b);
  for (auto& r : refs)
    if (Behaviour* b = r.get(); b && b->gameObject()->activeInHierarchy()) Activate(b);
}

// Awake runs once in a lifetime, even for a disabled behaviour; OnEnable also needs the behaviour
// enabled and its object active. Each flag is set before its callback, so a nested call does not
// repeat it.
void Scene::Activate(Behaviour* b) {
  Scope scope(this);
  Ref<Behaviour> ref(b);
  if (!b->awoken_) {
    b->awoken_ = true;
    b->Awake();
  }
  // Awake may have destroyed, disabled or deactivated the behaviour, so everything is tested
  // afresh.
  if (ref && b->enabled_ && !b->enableCalled_ && b->gameObject()->activeInHierarchy()) {
    b->SetEnableCalled(true);
    b->OnEnable();
  }
}

void Scene::Deactivate(Behaviour* b) {
  Scope scope(this);
  b->StopAllSequences();
  // OnDisable is called only to match an earlier OnEnable, while sequences are stopped in either
  // case.
  if (b->enableCalled_) {
    b->SetEnableCalled(false);
    b->OnDisable();
  }
}

void Scene::OnActivationChanged(const recycle::Vector<Ref<GameObject>>& nodes, bool becameActive) {
  // Changes made during a load are ignored, since EndLoad goes by the state the tree ends up in.
  if (loadDepth_ > 0) return;
  recycle::Vector<Ref<Behaviour>> bs;
  for (auto& n : nodes) {
    GameObject* g = n.get();
    if (!g) continue;
    bs.clear();
    // A snapshot of the object's behaviours, as the callbacks below may add or remove some.
    for (auto& b : g->behaviours_) bs.emplace_back(b.get());
    for (auto& r : bs) {
      Behaviour* b = r.get();
      if (!b || b->destroyed_) continue;
      if (becameActive) {
        // An earlier callback in this loop may have switched the object off again.
        if (g->activeInHierarchy()) Activate(b);
      } else {
        Deactivate(b);
      }
    }
  }
}

void Scene::Destroy(GameObject* object) {
  // Only queues: the object keeps running until EndOfFrame. Queuing it twice is harmless, since
  // the drain skips what is already destroyed.
  if (object && !object->destroyed_) destroyQueue_.emplace_back(object);
}

void Scene::Destroy(Behaviour* behaviour) {
  if (behaviour && !behaviour->destroyed_) destroyBehaviourQueue_.emplace_back(behaviour);
}

// The callbacks run before this returns, but when called from within a phase the memory is kept
// until the end of the frame.
void Scene::DestroyImmediate(GameObject* object) {
  if (!object || object->destroyed_) return;
  DestroyNow(object);
  PurgeDestroyed();
}

void Scene::Update() {
  Scope scope(this);
  MergePending();
  if (phasesStale_) RefreshPhases();
  inPhase_ = true;
  const size_t n = updating_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = updating_[i];
    // An earlier behaviour may have destroyed or disabled this one during the phase; the pointer
    // can still be read because PurgeDestroyed frees nothing while a phase runs.
    if (!Runs(b)) continue;  // templates are never active
    if (!b->started_) {
      b->started_ = true;
      if (!OwnUpdate(b)) phasesStale_ = true;  // started: it leaves the list next frame
      Ref<Behaviour> ref(b);
      b->Start();
      // Start may destroy or disable its own behaviour. Otherwise the first Update follows in the
      // same frame.
      if (!ref || !Runs(b)) continue;
    }
    b->Update();
  }
  inPhase_ = false;
}

void Scene::AdvanceSequences() {
  Scope scope(this);
  sequences_.AdvanceWaiting();
}

void Scene::LateUpdate() {
  Scope scope(this);
  MergePending();
  if (phasesStale_) RefreshPhases();
  inPhase_ = true;
  const size_t n = lateUpdating_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = lateUpdating_[i];
    // One that has not had its Start yet, such as a behaviour attached during this frame's Update,
    // gets no LateUpdate.
    if (b->started_ && Runs(b)) b->LateUpdate();
  }
  inPhase_ = false;
}

void Scene::EndOfFrame() {
  Scope scope(this);
  // These sequences run before the queues are drained, so they still find the objects destroyed
  // during this frame.
  sequences_.AdvanceEndOfFrame();
  // Destruction may queue more destruction (OnDestroy handlers); drain until quiet.
  while (!destroyQueue_.empty() || !destroyBehaviourQueue_.empty()) {
    // Taken out of the member first, so that OnDestroy handlers can queue more while this batch is
    // walked.
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    auto behs = std::move(destroyBehaviourQueue_);
    destroyBehaviourQueue_.clear();
    for (auto& r : behs)
      if (Behaviour* b = r.get(); b && !b->destroyed_) RemoveBehaviourNow(b);
    for (auto& r : objs)
      if (GameObject* g = r.get(); g && !g->destroyed_) DestroyNow(g);
  }
  MergePending();
  PurgeDestroyed();
}

void Scene::RemoveBehaviourNow(Behaviour* b) {
  Scope scope(this);
  Deactivate(b);
  // OnDestroy is paired with Awake: a behaviour that never woke gets neither.
  if (b->awoken_) b->OnDestroy();
  b->destroyed_ = true;
  purgeDue_ = true;
  GameObject* g = b->gameObject_;
  auto& list = g->behaviours_;
  auto it = std::find_if(list.begin(), list.end(), [b](const auto& p) { return p.get() == b; });
  if (it != list.end()) {
    // Keep the memory until the behaviour lists are compacted this frame.
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), b), behaviours_.end());
    // The phase lists may still hold this pointer; the mark makes them be rebuilt before they are
    // next walked.
    phasesStale_ = true;
    pendingBehaviours_.erase(std::remove(pendingBehaviours_.begin(), pendingBehaviours_.end(), b),
                             pendingBehaviours_.end());
    list.erase(it);
  }
}

void Scene::DestroyNow(GameObject* object) {
  Scope scope(this);
  recycle::Vector<GameObject*> nodes;
  object->WalkImpl(true, [&](GameObject* g) {
    nodes.push_back(g);
    return true;
  });
  for (auto* g : nodes) {
    for (auto& b : g->behaviours_) {
      if (b->destroyed_) continue;
      Deactivate(b.get());
      if (b->awoken_) b->OnDestroy();
      b->destroyed_ = true;
    }
  }
  if (object->parent_)
    object->parent_->RemoveChild(object);
  else {
    RemoveRoot(object);
    templates_.erase(std::remove(templates_.begin(), templates_.end(), object), templates_.end());
  }
  object->parent_ = nullptr;
  object->RefreshChainActive();
  // The lists are compacted once for everything destroyed together (PurgeDestroyed):
  // erasing per object made destroying many objects at once quadratic.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    GameObject* g = *it;
    g->destroyed_ = true;
    purgeDue_ = true;
    if (!g->tag_.empty()) Retag(g->tag_, std::string());
    for (auto& b : g->behaviours_) graveyard_.push_back(std::move(b));
    g->behaviours_.clear();
    g->children_.clear();
    g->childHoles_ = false;
  }
}

void Scene::PurgeDestroyed() {
  if (inPhase_) return;  // a frame phase is walking the lists; the end of the frame purges
  if (!purgeDue_) return;  // nothing was destroyed: the lists are as they were
  purgeDue_ = false;
  auto gone = [](Behaviour* b) { return b->destroyed_ || b->parked_; };
  const size_t before = behaviours_.size();
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), gone), behaviours_.end());
  if (behaviours_.size() != before) phasesStale_ = true;
  pendingBehaviours_.erase(std::remove_if(pendingBehaviours_.begin(), pendingBehaviours_.end(), gone),
                           pendingBehaviours_.end());
  graveyard_.clear();
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& g) { return g->destroyed_; }),
                 objects_.end());
  // Out of every list now: what was parked can be handed out.
  for (Shelf& shelf : shelves_) {
    shelf.ready.insert(shelf.ready.end(), shelf.settling.begin(), shelf.settling.end());
    shelf.settling.clear();
  }
}

void Scene::List(Behaviour* b) {
  // UINT32_MAX marks a behaviour that is in no list, which makes a second call do nothing.
  if (b->listSlot_ != UINT32_MAX) return;
  KindList& k = kinds_[static_cast<int>(b->kind_)];
  b->listSlot_ = static_cast<uint32_t>(k.items.size());
  k.items.push_back(b);
}

void Scene::Unlist(Behaviour* b) {
  if (b->listSlot_ == UINT32_MAX) return;
  KindList& k = kinds_[static_cast<int>(b->kind_)];
  // Leaves a hole instead of erasing, so the slots remembered by the other items stay right;
  // Enabled closes the holes later.
  k.items[b->listSlot_] = nullptr;
  k.holes = true;
  b->listSlot_ = UINT32_MAX;
}

namespace {
void NumberTree(const GameObject* g, uint32_t& next, void (*number)(Behaviour*, uint32_t)) {
  // An object's own behaviours come before its children's: a root with two behaviours and a child
  // with one give 0, 1 and 2.
  for (auto& b : g->behaviours()) number(b.get(), next++);
  for (const GameObject* c : g->children()) NumberTree(c, next, number);
}
}  // namespace

void Scene::Renumber() const {
  uint32_t next = 0;
  for (const GameObject* r : roots_)
    NumberTree(r, next, [](Behaviour* b, uint32_t n) { b->treeOrder_ = n; });
  orderStale_ = false;
}

// Returns the behaviours of one kind in tree order, doing the work only when something changed.
// The first k.sorted items are in order and newly listed ones follow as a loose tail. The result
// is the live list, which List and Unlist change in place, so it must not be held across them.
const std::vector<Behaviour*>& Scene::Enabled(BehaviourKind kind) const {
  KindList& k = kinds_[static_cast<int>(kind)];
  // A different generation means the tree order changed since the last sort, so the sorted part
  // cannot be trusted either.
  const bool reorder = k.generation != orderGeneration_;
  if (!k.holes && k.sorted == k.items.size() && !reorder) return k.items;
  if (orderStale_) Renumber();
  if (k.holes) {
    size_t kept = 0, keptSorted = 0;
    for (size_t i = 0; i < k.items.size(); ++i) {
      if (!k.items[i]) continue;
      // Counts the survivors of the sorted part: A, hole, C, D with three sorted becomes A, C, D
      // with two sorted.
      if (i < k.sorted) ++keptSorted;
      k.items[kept++] = k.items[i];
    }
    k.items.resize(kept);
    k.sorted = keptSorted;
    k.holes = false;
  }
  const auto byPlace = [](const Behaviour* a, const Behaviour* b) { return a->treeOrder_ < b->treeOrder_; };
  if (reorder) {
    std::sort(k.items.begin(), k.items.end(), byPlace);
  } else {
    // With the tree order unchanged, only the tail needs sorting before it is merged in, which is
    // cheap when few were added.
    const auto mid = k.items.begin() + static_cast<std::ptrdiff_t>(k.sorted);
    std::sort(mid, k.items.end(), byPlace);
    std::inplace_merge(k.items.begin(), mid, k.items.end(), byPlace);
  }
  // Items have moved, and Unlist depends on each one knowing its present place.
  for (size_t i = 0; i < k.items.size(); ++i) k.items[i]->listSlot_ = static_cast<uint32_t>(i);
  k.sorted = k.items.size();
  k.generation = orderGeneration_;
  return k.items;
}

GameObject* Scene::Find(const std::string& path) const {
  // Only absolute paths are accepted. "/A/B" looks for A among the roots, then among the
  // templates, and for B among the children of A.
  if (path.empty() || path[0] != '/') return nullptr;
  const GameObject* cur = nullptr;
  size_t pos = 1;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(pos, next - pos);
    if (!cur) {
      for (auto* r : roots_)
        if (r->name() == part) {
          cur = r;
          break;
        }
      if (!cur)
        for (auto* t : templates_)
          if (t->name() == part) {
            cur = t;
            break;
          }
    } else {
      cur = cur->FindChild(part);
    }
    if (!cur) return nullptr;
    pos = next + 1;
  }
  return const_cast<GameObject*>(cur);
}

GameObject* Scene::FindByName(const std::string& name, bool includeInactive) const {
  GameObject* found = nullptr;
  for (auto* r : roots_) {
    r->Walk(includeInactive, [&](GameObject* g) {
      if (g->name() == name) found = g;
      // Returning false ends the walk at the first match.
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

void Scene::Retag(const std::string& from, const std::string& to) {
  if (!from.empty()) {
    auto it = tagCounts_.find(from);
    // A count that reaches zero is erased, so a tag present in the map has at least one holder.
    if (it != tagCounts_.end() && --it->second <= 0) tagCounts_.erase(it);
  }
  if (!to.empty()) ++tagCounts_[to];
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
  // Answers at once for a tag nobody holds. A tag that is present still needs the walk, because
  // the counts do not tell whether its holder is active.
  if (!tag.empty() && !tagCounts_.contains(tag)) return nullptr;
  GameObject* found = nullptr;
  for (auto* r : roots_) {
    r->Walk(false, [&](GameObject* g) {
      if (g->tag() == tag) found = g;
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

}  // namespace eng
