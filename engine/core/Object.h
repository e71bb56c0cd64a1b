#pragma once
#include <cstddef>
#include <cstdint>

namespace eng {

// An id with a generation: once the object it named is gone, the slot's generation moves
// on and every old id for it reads as stale.
struct ObjectId {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr bool IsNull() const { return index == 0; }
};

class Object;

class ObjectTable {
 public:
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
  static Object* Get(ObjectId id);  // nullptr when stale
  static bool IsAlive(ObjectId id) { return Get(id) != nullptr; }
  static size_t LiveCount();
};

// Base of everything a weak reference may point at (scene objects and behaviours).
class Object {
 public:
  Object() : id_(ObjectTable::Register(this)) {}
  virtual ~Object() { ObjectTable::Unregister(id_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ObjectId Id() const { return id_; }

 private:
  ObjectId id_;
};

// A weak reference: empty once its target is destroyed, never dangling.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? target->Id() : ObjectId{}), ptr_(target) {}
  T* get() const { return (ptr_ && ObjectTable::IsAlive(id_)) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { *this = Ref(); }
  ObjectId id() const { return id_; }

 private:
  ObjectId id_{};
  T* ptr_ = nullptr;
};

}  // namespace eng
