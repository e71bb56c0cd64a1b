#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace eng {

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_ || g->templateRoot_) return false;
  return !destroyed_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  if (parentActive && !destroyed_) PropagateActivation(active);
}

// The nodes whose activity follows this one's: the subtree, less the parts switched off
// below it.
static void CollectFollowers(GameObject* g, bool isRoot, std::vector<Ref<GameObject>>& out) {
  if (g->IsDestroyed() || (!isRoot && !g->activeSelf())) return;
  out.emplace_back(g);
  const auto kids = g->children();
  for (auto* c : kids) CollectFollowers(c, false, out);
}

void GameObject::PropagateActivation(bool becameActive) {
  std::vector<Ref<GameObject>> nodes;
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
  if (scene_) scene_->TreeChanged(true);
  if (parent_)
    parent_->children_.push_back(this);
  else if (scene_)
    scene_->AddRoot(this);
  if (keepWorldPosition) SetPosition(world);
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) {
    // Activation follows the new parent, exactly as if the parent had been toggled.
    PropagateActivation(nowActive);
  }
}

void GameObject::RemoveChild(GameObject* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

GameObject* GameObject::FindChild(const std::string& n) const {
  for (auto* c : children_)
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

Vec3 GameObject::TransformPoint(Vec3 p) const {
  Vec3 local{p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
  const float r = localRotation_ * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  Vec3 out{local.x * c - local.y * s + localPosition_.x, local.x * s + local.y * c + localPosition_.y,
           local.z + localPosition_.z};
  return parent_ ? parent_->TransformPoint(out) : out;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = p - localPosition_;
  const float r = -localRotation_ * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  Vec3 q{p.x * c - p.y * s, p.x * s + p.y * c, p.z};
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(q.x, localScale_.x), safeDiv(q.y, localScale_.y), safeDiv(q.z, localScale_.z)};
}

Vec3 GameObject::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void GameObject::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float GameObject::rotation() const { return localRotation_ + (parent_ ? parent_->rotation() : 0.0f); }

void GameObject::SetRotation(float worldDegrees) {
  localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec3 GameObject::lossyScale() const {
  if (!parent_) return localScale_;
  Vec3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Behaviour* GameObject::Attach(std::unique_ptr<Behaviour> b) {
  Behaviour* raw = b.get();
  raw->gameObject_ = this;
  if (raw->kind_ != BehaviourKind::None) kinds_ |= 1u << static_cast<unsigned>(raw->kind_);
  behaviours_.push_back(std::move(b));
  if (scene_) scene_->OnBehaviourAttached(raw);
  return raw;
}

void GameObject::SetTag(const std::string& t) {
  if (t == tag_) return;
  if (scene_ && !destroyed_) scene_->Retag(tag_, t);
  tag_ = t;
}

void GameObject::WalkWith(bool includeInactive, Visit visit, void* fn) const {
  if (!includeInactive && !activeInHierarchy()) return;
  WalkImpl(includeInactive, visit, fn);
}

bool GameObject::WalkImpl(bool includeInactive, Visit visit, void* fn) const {
  if (destroyed_) return true;
  if (!includeInactive && !activeSelf_) return true;
  if (!visit(fn, const_cast<GameObject*>(this))) return false;
  if (children_.empty()) return true;
  // The callback may re-parent: the children are those of now. Most objects have few, kept
  // on the stack.
  constexpr size_t kOnStack = 16;
  GameObject* few[kOnStack];
  std::vector<GameObject*> many;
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
