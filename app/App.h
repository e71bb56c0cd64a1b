#pragma once
#include <atomic>
#include <cstdint>

namespace app {

// Heap allocations counted by the program's own operator new while `on` is set; the
// program passes one in so --stats can report allocations per frame.
struct AllocationCounter {
  std::atomic<bool>* on = nullptr;
  std::atomic<uint64_t>* count = nullptr;
};

int Run(int argc, char** argv, AllocationCounter allocations = {});

}  // namespace app
