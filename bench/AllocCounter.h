// Heap allocations made by the calling thread, counted by the benchmark binary's own
// operator new (bench/AllocCounter.cpp replaces the global one; nothing else links it).
#pragma once
#include <cstdint>

namespace bench {

struct AllocCount {
  uint64_t allocations = 0;
  uint64_t bytes = 0;
};

// What this thread has allocated so far through operator new (every form of it).
AllocCount ThreadAllocations();

}  // namespace bench
