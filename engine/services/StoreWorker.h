#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

// One thread that does a store's reads and writes, in the order they were asked, so the
// game thread never waits on a disk or a lock. A build without threads (the browser page
// without pthreads) runs the jobs in RunQueued instead, which the owner calls from its pump.
class StoreWorker {
 public:
  StoreWorker();
  // Finishes the jobs already queued (a score being written is not dropped), then stops.
  ~StoreWorker();
  StoreWorker(const StoreWorker&) = delete;
  StoreWorker& operator=(const StoreWorker&) = delete;

  void Post(std::function<void()> job);
  // Without a thread: runs the queued jobs here. With one: nothing.
  void RunQueued();
  // Blocks until every job posted before the call has run (tests; the end of the program).
  void WaitIdle();
  // The thread the jobs run on.
  std::thread::id threadId() const;

 private:
  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false, stopping_ = false;
  std::thread thread_;
};

}  // namespace eng
