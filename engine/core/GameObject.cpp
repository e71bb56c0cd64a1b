#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace eng {

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// Members go in reverse order of declaration, so behaviours_ is destroyed while scene_ is still
// there for ~Behaviour to read.
GameObject::~GameObject() = default;

void GameObject::RefreshChainActive() {
  const bool now = activeSelf_ && !templateRoot_ && (!parent_ || parent_->chainActive_);
  if (now == chainActive_) return;  // the flags below follow this one and are right already
  chainActive_ = now;
  for (GameObject* c : children()) c->RefreshChainActive();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent the switch alters the stored flag alone: nobody's activity in the
  // tree changes, so the scene is not told.
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  RefreshChainActive();
  if (parentActive && !destroyed_) PropagateActivation(active);
}

// The nodes whose activity follows this one's: the subtree, less the parts switched off
// below it.
static void CollectFollowers(GameObject* g, bool isRoot, recycle::Vector<Ref<GameObject>>& out) {
  // The root is taken whatever its own flag says, because on switching off that flag is already
  // false. A node below that is itself switched off was inactive before and stays so, with all its
  // subtree.
  if (g->IsDestroyed() || (!isRoot && !g->activeSelf())) return;
  out.emplace_back(g);
  const auto kids = g->children();
  for (auto* c : kids) CollectFollowers(c, false, out);
}

void GameObject::PropagateActivation(bool becameActive) {
  // The list is complete before the scene hears of it, so callbacks that alter the tree do not
  // disturb the gathering.
  recycle::Vector<Ref<GameObject>> nodes;
  CollectFollowers(this, true, nodes);
  if (scene_) scene_->OnActivationChanged(nodes, becameActive);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsDescendantOf(this)) return;  // no cycles
  const Vec3 world = position();
  const bool wasActive = activeInHierarchy();
  if (parent_)
    parent_->RemoveChild(this);
  else if (scene_)
    scene_->RemoveRoot(this);
  parent_ = newParent;
  RefreshChainActive();
  TransformChanged();
  // Only behaviours in the scene's kind lists have a place there to lose: a subtree with none
  // (a spawned effect settling under its holder before it wakes, a switched-off object) moves
  // as a new one would be added, without putting every list back in order.
  if (scene_) scene_->TreeChanged(AnyListed());
  if (parent_)
    parent_->AddChild(this);
  else if (scene_)
    scene_->AddRoot(this);
  if (keepWorldPosition) SetPosition(world);
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) {
    // Activation follows the new parent, exactly as if the parent had been toggled.
    PropagateActivation(nowActive);
  }
}

bool GameObject::AnyListed() const {
  for (const auto& b : behaviours_)
    if (b->listSlot_ != UINT32_MAX) return true;
  for (const GameObject* c : children())
    if (c->AnyListed()) return true;
  return false;
}

void GameObject::AddChild(GameObject* child) {
  if (childHoles_) CompactChildren();  // the holes first, so the list never outgrows its children
  child->siblingSlot_ = static_cast<uint32_t>(children_.size());
  children_.push_back(child);
}

void GameObject::RemoveChild(GameObject* child) {
  const uint32_t slot = child->siblingSlot_;
  if (slot < children_.size() && children_[slot] == child) {
    children_[slot] = nullptr;
    childHoles_ = true;
    return;
  }
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  CompactChildren();  // the slots of those after it moved
}

void GameObject::CompactChildren() const {
  childHoles_ = false;
  size_t kept = 0;
  for (GameObject* c : children_)
    if (c) {
      c->siblingSlot_ = static_cast<uint32_t>(kept);
      children_[kept++] = c;
    }
  children_.resize(kept);
}

GameObject* GameObject::FindChild(const std::string& n) const {
  for (auto* c : children())
    if (c->name_ == n && !c->destroyed_) return c;
  return nullptr;
}

std::string GameObject::Path() const {
  std::string p;
  for (const GameObject* g = this; g; g = g->parent_) p = "/" + g->name_ + p;
  return p;
}

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

void GameObject::Trig(bool backward) const {
  if (turn_ == Turn::Stale) {
    const float r = localRotation_ * kDegToRad;
    cos_ = std::cos(r), sin_ = std::sin(r);
    turn_ = Turn::Forward;
  }
  // The pair for the negated angle is made when an inverse first asks for it. Turn::Both implies
  // that the forward pair is valid as well.
  if (backward && turn_ != Turn::Both) {
    const float r = -localRotation_ * kDegToRad;
    backCos_ = std::cos(r), backSin_ = std::sin(r);
    turn_ = Turn::Both;
  }
}

// Each level scales, then turns, then offsets, from this node up to the root. With scale 2,
// rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2), up
// to rounding.
Vec3 GameObject::TransformPoint(Vec3 p) const {
  const GameObject* g = this;
  for (;;) {
    g->Trig(false);
    const float c = g->cos_, s = g->sin_;
    const Vec3 local{p.x * g->localScale_.x, p.y * g->localScale_.y, p.z * g->localScale_.z};
    p = {local.x * c - local.y * s + g->localPosition_.x, local.x * s + local.y * c + g->localPosition_.y,
         local.z + g->localPosition_.z};
    if (!g->parent_) return p;
    g = g->parent_;
  }
}

// Undoes TransformPoint from the root down, each level in reverse: offset, turn, scale. In the
// example there, (5, 2) goes back through (0, 2) and (2, 0) to (1, 0). An axis of zero scale
// cannot be undone and gives 0.
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = p - localPosition_;
  Trig(true);
  const float c = backCos_, s = backSin_;
  Vec3 q{p.x * c - p.y * s, p.x * s + p.y * c, p.z};
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(q.x, localScale_.x), safeDiv(q.y, localScale_.y), safeDiv(q.z, localScale_.z)};
}

void GameObject::Recompute() const {
  if (parent_) {
    // Reading the parent first leaves it fresh before this node is, as the early stop in
    // MarkSubtreeStale needs.
    const WorldCache& up = parent_->World();
    world_.position = parent_->TransformPoint(localPosition_);
    world_.rotation = localRotation_ + up.rotation;
    world_.scale = {up.scale.x * localScale_.x, up.scale.y * localScale_.y, up.scale.z * localScale_.z};
  } else {
    world_.position = localPosition_;
    world_.rotation = localRotation_ + 0.0f;
    world_.scale = localScale_;
  }
  worldStale_ = false;
}

void GameObject::ComposeDrawMatrix() const {
  // The world values must be fresh before the matrix is. TransformChanged looks at worldStale_
  // alone, so a fresh matrix beside a stale world would miss the next change and stay outdated.
  World();
  Trig(false);
  const float c = cos_, s = sin_;
  Affine2 m;
  m.sx = localScale_.x, m.sy = localScale_.y;
  if (!parent_) {
    m.xx = c, m.xy = -s, m.yx = s, m.yy = c;
    m.tx = localPosition_.x, m.ty = localPosition_.y;
  } else {
    // The parent's map with its own scale folded in, then this object's turn and offset.
    const Affine2& p = parent_->DrawMatrix();
    // For an unturned parent of scale 2 at (5, 0) and a child at local (3, 0), ax is 2 and tx
    // becomes 2 * 3 + 5 = 11. The child's own scale stays apart in sx and sy.
    const float ax = p.xx * p.sx, ay = p.xy * p.sy, bx = p.yx * p.sx, by = p.yy * p.sy;
    m.xx = ax * c + ay * s, m.xy = ay * c - ax * s;
    m.yx = bx * c + by * s, m.yy = by * c - bx * s;
    m.tx = ax * localPosition_.x + ay * localPosition_.y + p.tx;
    m.ty = bx * localPosition_.x + by * localPosition_.y + p.ty;
  }
  draw_ = m;
  drawStale_ = false;
}

void GameObject::MarkSubtreeStale() {
  worldStale_ = true;
  drawStale_ = true;
  for (GameObject* c : children())
    if (!c->worldStale_) c->MarkSubtreeStale();
}

void GameObject::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void GameObject::SetRotation(float worldDegrees) {
  SetLocalRotation(worldDegrees - (parent_ ? parent_->rotation() : 0.0f));
}

Behaviour* GameObject::Attach(std::unique_ptr<Behaviour> b) {
  Behaviour* raw = b.get();
  raw->gameObject_ = this;
  // BehaviourKind::None is 0xff, too far to shift a 32-bit value, so it must not reach this line.
  if (raw->kind_ != BehaviourKind::None) kinds_ |= 1u << static_cast<unsigned>(raw->kind_);
  behaviours_.push_back(std::move(b));
  if (scene_) scene_->OnBehaviourAttached(raw);
  return raw;
}

void GameObject::SetTag(const std::string& t) {
  if (t == tag_) return;
  // The scene needs both the old and the new tag, so it is told before tag_ is overwritten.
  if (scene_ && !destroyed_) scene_->Retag(tag_, t);
  tag_ = t;
}

void GameObject::WalkWith(bool includeInactive, Visit visit, void* fn) const {
  // The whole chain above is checked once here; below, each node's own flag is enough.
  if (!includeInactive && !activeInHierarchy()) return;
  WalkImpl(includeInactive, visit, fn);
}

bool GameObject::WalkImpl(bool includeInactive, Visit visit, void* fn) const {
  if (destroyed_) return true;
  if (!includeInactive && !activeSelf_) return true;
  if (!visit(fn, const_cast<GameObject*>(this))) return false;
  if (children().empty()) return true;
  // The callback may re-parent: the children are those of now. Most objects have few, kept
  // on the stack.
  constexpr size_t kOnStack = 16;
  GameObject* few[kOnStack];
  recycle::Vector<GameObject*> many;
  GameObject* const* kids = few;
  const size_t n = children_.size();
  if (n <= kOnStack) {
    std::copy(children_.begin(), children_.end(), few);
  } else {
    many = children_;
    kids = many.data();
  }
  for (size_t i = 0; i < n; ++i)
    if (!kids[i]->WalkImpl(includeInactive, visit, fn)) return false;
  return true;
}

}  // namespace eng
