#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Storage that objects made and destroyed during play hand back for the next of their size:
// scene objects, behaviours, their lifelines, sequences and their frames. A wolf that dies
// and the next that spawns then cost no trip to the heap. Each thread keeps its own free
// lists by size class (a scene lives on one thread); they never shrink, so after the first
// waves the busiest moment's worth is always at hand. Blocks are plain storage: every
// object is still constructed and destroyed, so a recycled one starts as fresh as a new one.
namespace recycle {

void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;

// What this thread's lists hold and how often they had to go to the heap (tests, benches).
struct Stats {
  uint64_t fromHeap = 0;   // blocks made because the list of their size was empty
  uint64_t reused = 0;     // blocks taken from a list
  std::size_t spare = 0;   // blocks waiting in the lists now
};
Stats ThreadStats();
// False where every block goes straight to the heap (AddressSanitizer builds).
bool Recycles();

// An allocator over the same lists, for the containers such objects own.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
  static_assert(alignof(T) <= 16, "recycled storage is 16-byte aligned");
};

// A list whose buffers come from and go back to the same lists.
template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace recycle
}  // namespace eng
