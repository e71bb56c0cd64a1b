#pragma once
#include <cstddef>
#include <memory>

#include "engine/core/Recycle.h"

namespace eng {

class Object;

// What a weak reference holds on to: it outlives its object and reads as empty once the
// object is gone. Each object owns its own, so no table is shared between scenes.
struct Lifeline {
  Object* object;
};

// Base of everything a weak reference may point at (scene objects and behaviours).
class Object {
 public:
  Object() : life_(std::allocate_shared<Lifeline>(recycle::Allocator<Lifeline>{}, Lifeline{this})) {}
  virtual ~Object() { life_->object = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  // Objects come and go all through play (wolves, blood, texts): their storage is recycled.
  static void* operator new(std::size_t size) { return recycle::Take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { recycle::Give(p, size); }
  const std::shared_ptr<Lifeline>& life() const { return life_; }

 private:
  friend class Scene;
  // Every reference held so far reads as empty, as if this object were gone; new ones hold
  // on again. For an object the scene keeps aside to be handed out afresh.
  void Renew() {
    life_->object = nullptr;
    life_ = std::allocate_shared<Lifeline>(recycle::Allocator<Lifeline>{}, Lifeline{this});
  }
  std::shared_ptr<Lifeline> life_;
};

// A weak reference: empty once its target is destroyed, never dangling.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : life_(target ? target->life() : nullptr), ptr_(target) {}
  T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { *this = Ref(); }

 private:
  std::shared_ptr<Lifeline> life_;  // kept alive by the reference, cleared by the object
  T* ptr_ = nullptr;
};

}  // namespace eng
