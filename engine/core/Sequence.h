#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Recycle.h"

namespace eng {

class Behaviour;
struct Clock;
class SequenceScheduler;
struct SequenceState;
// What a started sequence is known by: another sequence can wait on it, anyone can ask
// whether it is still running.
using SequenceHandle = std::shared_ptr<SequenceState>;

// A timed sequence: a coroutine owned by a behaviour. Write it as a member function that
// returns Sequence and co_awaits the waits below.
class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    Sequence get_return_object() { return Sequence(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // A wolf's death or a text's fade starts a sequence each time: their frames are recycled.
    static void* operator new(std::size_t size) { return recycle::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { recycle::Give(p, size); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  ~Sequence();
  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_{};
};

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Other };

struct SequenceState {
  Sequence::Handle handle{};
  Behaviour* owner = nullptr;
  SequenceScheduler* scheduler = nullptr;  // of the owner's scene
  int32_t named = -1;  // which of the owner's declared sequences it was started as; -1: from an object
  WaitKind wait = WaitKind::None;
  int64_t waitFrame = 0;
  double waitStart = 0;
  double waitSeconds = 0;
  SequenceHandle awaited;
  std::vector<std::weak_ptr<SequenceState>, recycle::Allocator<std::weak_ptr<SequenceState>>> waiters;
  std::weak_ptr<SequenceState> self;
  bool running = false;   // inside a step right now
  bool finished = false;  // ran to its end
  bool stopped = false;   // stopped before its end
  bool Done() const { return finished || stopped; }
  ~SequenceState();
};

// --- waits -------------------------------------------------------------------
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct Seconds {  // scaled game time
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct RealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
// Waits for a started sequence to end (at once if it already has).
struct WaitFor {
  SequenceHandle other;
  bool await_ready() const noexcept { return !other || other->Done(); }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
WaitFor operator co_await(SequenceHandle other);
// `co_await SomeSequence()` starts it on the same owner and waits for it to end.
WaitFor operator co_await(Sequence&& other);

// Runs every sequence of one scene, by that scene's clock; the scene's frame drives it.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(const Clock& clock) : clock_(clock) {}
  ~SequenceScheduler() { Clear(); }
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  static constexpr int32_t kUnnamed = -1;  // started from an object
  static constexpr int32_t kAll = -2;      // for StopAllOf: every sequence of the owner
  SequenceHandle Start(Behaviour* owner, Sequence&& seq, int32_t named);
  static void Stop(const SequenceHandle& s);
  void AdvanceWaiting();     // the sequence-advance point of the frame
  void AdvanceEndOfFrame();  // after drawing
  // Stops the owner's sequences started as its declared sequence `named`, or all (kAll).
  static void StopAllOf(const Behaviour* owner, int32_t named);
  size_t RunningCount() const;
  void Clear();
  SequenceState* Current() const { return current_; }  // the sequence whose step is running
  const Clock& clock() const { return clock_; }

 private:
  static void Resume(const SequenceHandle& s);
  static void OnEnded(const SequenceHandle& s);
  const Clock& clock_;
  std::vector<SequenceHandle> all_;
  std::vector<SequenceHandle> ready_;  // kept between frames so a frame allocates nothing
  SequenceState* current_ = nullptr;
};

}  // namespace eng
