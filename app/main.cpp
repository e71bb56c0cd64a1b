#include <atomic>
#include <cstdint>

#include "app/App.h"
#include "tools/alloc/CountingNew.h"

// Every heap allocation of the program is told here (tools/alloc/CountingNew.cpp replaces
// operator new). Counting is off unless --stats asks for it; off, it costs one well-predicted
// branch.
// Only the game's own thread counts: the driver's, the sound device's and the store's
// threads allocate when they please, and would make the figure differ from run to run.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocations{0};
thread_local bool tGameThread = false;
}  // namespace

void alloc_count::Note(std::size_t) noexcept {
  if (tGameThread && gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

int main(int argc, char** argv) {
  tGameThread = true;  // the frames run on the thread that starts the program
  return app::Run(argc, argv, {&gCounting, &gAllocations});
}
