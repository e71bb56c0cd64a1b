#include "engine/core/Recycle.h"

#include <new>

namespace eng::recycle {

namespace {

// 16-byte steps up to 1 KiB, then powers of two up to 16 KiB; larger goes straight to the heap.
constexpr std::size_t kStep = 16, kFine = 1024, kLargest = 16384;
constexpr int kFineClasses = kFine / kStep;  // 64
constexpr int kClasses = kFineClasses + 4;   // 2, 4, 8, 16 KiB

int ClassOf(std::size_t size) {
  if (size <= kFine) return size == 0 ? 0 : static_cast<int>((size - 1) / kStep);
  int c = kFineClasses;
  for (std::size_t cap = kFine * 2; cap < size; cap *= 2) ++c;
  return c;
}
std::size_t BytesOf(int c) { return c < kFineClasses ? (c + 1) * kStep : kFine << (c - kFineClasses + 1); }

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  FreeBlock* heads[kClasses] = {};
  Stats stats;
  ~Lists();
};

// Trivial thread-locals: still readable while the thread's other objects are destroyed,
// after the lists themselves are gone (a late block then goes straight back to the heap).
thread_local Lists* tLists = nullptr;
thread_local bool tGone = false;

Lists::~Lists() {
  for (FreeBlock*& head : heads)
    while (head) {
      FreeBlock* b = head;
      head = b->next;
      ::operator delete(b);
    }
  tLists = nullptr;
  tGone = true;
}

Lists* Mine() {
  if (tLists || tGone) return tLists;
  thread_local Lists lists;
  tLists = &lists;
  return tLists;
}

// Under AddressSanitizer every block goes to the heap, so a use after destruction is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

}  // namespace

void* Take(std::size_t size) {
  Lists* lists = kRecycle && size <= kLargest ? Mine() : nullptr;
  if (!lists) return ::operator new(size);
  const int c = ClassOf(size);
  if (FreeBlock* b = lists->heads[c]) {
    lists->heads[c] = b->next;
    ++lists->stats.reused;
    --lists->stats.spare;
    return b;
  }
  ++lists->stats.fromHeap;
  return ::operator new(BytesOf(c));
}

void Give(void* block, std::size_t size) noexcept {
  if (!block) return;
  Lists* lists = kRecycle && size <= kLargest ? Mine() : nullptr;
  if (!lists) {
    ::operator delete(block);
    return;
  }
  const int c = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = lists->heads[c];
  lists->heads[c] = b;
  ++lists->stats.spare;
}

bool Recycles() { return kRecycle; }

Stats ThreadStats() {
  Lists* lists = Mine();
  return lists ? lists->stats : Stats{};
}

}  // namespace eng::recycle
