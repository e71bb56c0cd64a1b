/*
 * Hands out ids for objects as a slot index plus a generation, so an id kept too long reads as
 * null instead of reaching the slot's next tenant. Freed slots are reused last in, first out.
 */
#include "engine/core/Object.h"

#include <vector>

namespace eng {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);  // slot 0 stays empty: index 0 means "no object"
  return slots;
}
std::vector<uint32_t>& FreeList() {
  static std::vector<uint32_t> free;
  return free;
}
size_t gLive = 0;
}  // namespace

ObjectId ObjectTable::Register(Object* object) {
  auto& slots = Slots();
  uint32_t index;
  if (!FreeList().empty()) {
    index = FreeList().back();
    FreeList().pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = object;
  ++gLive;
  return {index, slots[index].generation};
}

void ObjectTable::Unregister(ObjectId id) {
  auto& slots = Slots();
  if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) return;
  slots[id.index].object = nullptr;
  // The new generation makes old ids stale: after {3, 1} is unregistered, slot 3 is next handed
  // out as {3, 2}, and Get({3, 1}) returns null.
  ++slots[id.index].generation;
  FreeList().push_back(id.index);
  --gLive;
}

Object* ObjectTable::Get(ObjectId id) {
  auto& slots = Slots();
  if (id.index == 0 || id.index >= slots.size()) return nullptr;
  const Slot& s = slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

size_t ObjectTable::LiveCount() { return gLive; }

}  // namespace eng
