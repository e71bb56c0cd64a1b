// Counts the benchmark binary's heap allocations (tools/alloc/CountingNew.cpp replaces its
// operator new), so a bench can count what one frame allocates. Counts are per thread: the
// game runs on the bench's thread, the sound device's and the driver's threads count apart.
#include "bench/AllocCounter.h"

#include "tools/alloc/CountingNew.h"

namespace {

thread_local uint64_t tAllocations = 0;
thread_local uint64_t tBytes = 0;

}  // namespace

void alloc_count::Note(std::size_t size) noexcept {
  ++tAllocations;
  tBytes += size;
}

namespace bench {

AllocCount ThreadAllocations() { return {tAllocations, tBytes}; }

}  // namespace bench

