#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Affine2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Cast.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Scene;

// A node of the scene: name, tag, layer, active flag, a 2D transform with z for depth,
// an ordered list of children and the behaviours it owns.
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void SetTag(const std::string& t);
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Kept as a flag: the frame asks it of every behaviour, so it must not walk the parents.
  bool activeInHierarchy() const { return chainActive_ && !destroyed_; }
  void SetActive(bool active);
  // Sets the flag without callbacks: for loaders building a tree before it wakes.
  void SetActiveSilently(bool active) {
    activeSelf_ = active;
    RefreshChainActive();
  }
  bool IsDestroyed() const { return destroyed_; }

  // --- hierarchy ---
  GameObject* parent() const { return parent_; }
  const recycle::Vector<GameObject*>& children() const {
    if (childHoles_) CompactChildren();
    return children_;
  }
  size_t childCount() const { return children().size(); }
  GameObject* GetChild(size_t i) const { return i < children().size() ? children_[i] : nullptr; }
  // Keeps the world position when asked to (as a re-parent in a running game usually wants).
  void SetParent(GameObject* newParent, bool keepWorldPosition = false);
  GameObject* FindChild(const std::string& name) const;  // direct child by name
  std::string Path() const;                              // "/Root/Child/Grandchild"
  bool IsDescendantOf(const GameObject* ancestor) const;  // or the same object
  // What Instantiate copied this object from (null for anything else, or once it is gone).
  GameObject* copiedFrom() const { return copiedFrom_.get(); }

  // --- transform (rotation in degrees about z; smaller z is nearer the camera) ---
  // The world values are cached: a setter marks this object and the subtree below it
  // stale, and each is worked out again, with the same arithmetic, when next asked.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    TransformChanged();
  }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    turn_ = Turn::Stale;
    TransformChanged();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    TransformChanged();
  }
  Vec3 position() const { return World().position; }
  void SetPosition(Vec3 world);
  float rotation() const { return World().rotation; }
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const { return World().scale; }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // For drawing only: local x, y to world as one matrix, composed when first asked after a
  // change. It may round a last bit apart from TransformPoint, which the game's rules use.
  const Affine2& DrawMatrix() const {
    if (drawStale_) ComposeDrawMatrix();
    return draw_;
  }

  // --- behaviours ---
  template <class T>
  T* AddBehaviour() {
    auto b = std::make_unique<T>();
    T* raw = b.get();
    Attach(std::move(b));
    return raw;
  }
  // The same, with `prepare` run on the new behaviour before it wakes (before Awake and
  // OnEnable): what its wake-up must already know.
  template <class T, class Prepare>
  T* AddBehaviour(Prepare&& prepare) {
    auto b = std::make_unique<T>();
    T* raw = b.get();
    prepare(*raw);
    Attach(std::move(b));
    return raw;
  }
  Behaviour* Attach(std::unique_ptr<Behaviour> b);
  const recycle::Vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  // False when no behaviour of the kind was ever added here: look-ups up the parent chain
  // (the panel above a widget) skip such objects without asking each behaviour its type.
  bool MayHave(BehaviourKind kind) const { return kinds_ & (1u << static_cast<unsigned>(kind)); }
  template <class T>
  T* GetBehaviour() const {
    for (auto& b : behaviours_)
      if (!b->destroyed_)
        if (auto* t = FastCast<T>(b.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetBehaviourInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](GameObject* g) {
      found = g->GetBehaviour<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetBehavioursInChildren(out, includeInactive);
    return out;
  }
  // The same into a list the caller keeps, for code that asks every frame.
  template <class T>
  void GetBehavioursInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    Walk(includeInactive, [&](GameObject* g) {
      for (auto& b : g->behaviours_)
        if (!b->destroyed_)
          if (auto* t = FastCast<T>(b.get())) out.push_back(t);
      return true;
    });
  }
  // Depth-first, parent before children, in child order; stops when fn (GameObject*) ->
  // bool returns false. Inactive subtrees are skipped unless includeInactive. The children
  // met are those of each object as it was visited (fn may re-parent).
  template <class Fn>
  void Walk(bool includeInactive, Fn&& fn) const {
    using F = std::remove_reference_t<Fn>;
    WalkWith(includeInactive, [](void* f, GameObject* g) -> bool { return (*static_cast<F*>(f))(g); },
             const_cast<void*>(static_cast<const void*>(&fn)));
  }

 private:
  friend class Scene;
  friend GameObject* Instantiate(GameObject* original, GameObject* parent);
  GameObject(Scene* scene, std::string name);
  using Visit = bool (*)(void* fn, GameObject* g);
  void WalkWith(bool includeInactive, Visit visit, void* fn) const;
  bool WalkImpl(bool includeInactive, Visit visit, void* fn) const;
  template <class Fn>
  bool WalkImpl(bool includeInactive, Fn&& fn) const {
    using F = std::remove_reference_t<Fn>;
    return WalkImpl(includeInactive, [](void* f, GameObject* g) -> bool { return (*static_cast<F*>(f))(g); },
                    const_cast<void*>(static_cast<const void*>(&fn)));
  }
  void PropagateActivation(bool becameActive);
  // Works out chainActive_ again after this object's flag, template mark or parent changed,
  // and below it as far as it changes.
  void RefreshChainActive();
  void RemoveChild(GameObject* child);
  struct WorldCache {
    Vec3 position;
    float rotation = 0;
    Vec3 scale{1, 1, 1};
  };
  const WorldCache& World() const {
    if (worldStale_) Recompute();
    return world_;
  }
  void Recompute() const;
  void ComposeDrawMatrix() const;
  void TransformChanged() {
    if (!worldStale_) MarkSubtreeStale();
  }
  void MarkSubtreeStale();
  // The cosine and sine of the local rotation, forward and backward, made when first needed.
  enum class Turn : uint8_t { Stale, Forward, Both };
  void Trig(bool backward) const;

  Scene* scene_;
  std::string name_, tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool templateRoot_ = false;
  // This object and every parent up to a root of the scene are active, none a template.
  bool chainActive_ = true;
  GameObject* parent_ = nullptr;
  Ref<GameObject> copiedFrom_;
  // A child taken out leaves a hole where it was (its slot says where), closed up when the
  // children are next looked at: a parent losing n children in a frame pays once, not n
  // times, and the others keep their order.
  mutable recycle::Vector<GameObject*> children_;
  mutable bool childHoles_ = false;
  mutable uint32_t siblingSlot_ = 0;  // where this object sits among its parent's children
  bool AnyListed() const;  // any behaviour here or below in one of the scene's kind lists
  void AddChild(GameObject* child);
  void CompactChildren() const;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  // Stale implies every object below is stale too: a setter stops marking where it finds
  // one, and working one out first works out the parent.
  mutable bool worldStale_ = true;
  mutable Turn turn_ = Turn::Stale;
  mutable float cos_ = 1, sin_ = 0, backCos_ = 1, backSin_ = 0;
  mutable WorldCache world_;
  mutable bool drawStale_ = true;  // only ever fresh while world_ is, so the marking above holds
  mutable Affine2 draw_;
  recycle::Vector<std::unique_ptr<Behaviour>> behaviours_;
  uint32_t kinds_ = 0;  // a bit for each kind ever added
};

}  // namespace eng
