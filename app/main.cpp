#include <atomic>
#include <cstdint>

#include "app/App.h"
#include "tools/alloc/CountingNew.h"

// Every heap allocation of the program is told here (tools/alloc/CountingNew.cpp replaces
// operator new). Counting is off unless --stats asks for it; off, it costs one well-predicted
// branch.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocations{0};
}  // namespace

void alloc_count::Note(std::size_t) noexcept {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

int main(int argc, char** argv) { return app::Run(argc, argv, {&gCounting, &gAllocations}); }
