#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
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

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Other, Over };
class OverWait;

struct SequenceState {
  Sequence::Handle handle{};
  Behaviour* owner = nullptr;
  SequenceScheduler* scheduler = nullptr;  // of the owner's scene
  int32_t named = -1;  // which of the owner's declared sequences it was started as; -1: from an object
  WaitKind wait = WaitKind::None;
  int64_t waitFrame = 0;
  double waitStart = 0;
  double waitSeconds = 0;
  OverWait* over = nullptr;  // the timed step being waited through (it lives in the sequence's frame)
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
// --- timed steps ---------------------------------------------------------------
// `co_await Over(seconds, step)` runs `step(t)` once a frame with the game seconds counted so
// far, then goes on; a step that returns false ends the wait at once. The seconds are the
// frames' scaled times added up in a float, so a fixed step and a time scale give exactly what
// a loop over the frame time gives; `OverCount` says which loop. Each frame's step runs where
// the sequence would have resumed, in the same order among the other sequences.
//   co_await eng::Over(0.3f, [this](float t) { Show(t / 0.3f); });
// The step is kept by value in the wait itself, and must be trivially copyable and destroyed
// (it captures references, `this` and plain values): whatever a compiler does with the
// temporaries of a co_await, the wait then has nothing to free twice or too early.
struct OverCount {
  enum class Order {
    AdvanceThenStep,  // each frame adds its time, then steps (the first step sees this frame's time)
    StepThenAdvance,  // steps at 0 at once; each later frame adds its time, then steps if still inside
  };
  bool inclusive = false;  // goes on while the count is at most the seconds (else while below them)
  bool fromZero = false;   // AdvanceThenStep only: the count starts a frame back, so the first step sees 0
  Order order = Order::AdvanceThenStep;
};

// The wait of an Over, its step's type forgotten. The scheduler holds it by address while the
// sequence sleeps, so it is neither copied nor moved.
class OverWait {
 public:
  OverWait(const OverWait&) = delete;
  OverWait& operator=(const OverWait&) = delete;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
  // One frame's turn: false once the wait is over.
  bool Turn(bool first);

 protected:
  using Step = bool (*)(OverWait&, float);
  OverWait(float seconds, OverCount count, Step step) noexcept : seconds_(seconds), count_(count), step_(step) {}
  ~OverWait() = default;

 private:
  bool Inside() const { return count_.inclusive ? counted_ <= seconds_ : counted_ < seconds_; }
  float seconds_;
  OverCount count_;
  Step step_;  // none: a plain wait
  float counted_ = 0;
};

template <class F>
class OverAwaiter final : public OverWait {
  static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                "an Over's step captures references, this and plain values only");
  static_assert(std::is_invocable_v<F&, float>, "an Over's step takes the seconds counted so far");

 public:
  OverAwaiter(float seconds, F step, OverCount count) noexcept : OverWait(seconds, count, &Call), step_(step) {}

 private:
  static bool Call(OverWait& w, float t) {
    F& f = static_cast<OverAwaiter&>(w).step_;
    if constexpr (std::is_void_v<std::invoke_result_t<F&, float>>) {
      f(t);
      return true;
    } else {
      return static_cast<bool>(f(t));
    }
  }
  F step_;
};

// A wait with no step, counted as a loop over the frame times counts it (which a Seconds,
// measured on the clock, does not always match to the frame).
class OverPlain final : public OverWait {
 public:
  OverPlain(float seconds, OverCount count) noexcept : OverWait(seconds, count, nullptr) {}
};

template <class F>
OverAwaiter<F> Over(float seconds, F step, OverCount count = {}) {
  return OverAwaiter<F>(seconds, step, count);
}
inline OverPlain Over(float seconds, OverCount count = {}) { return OverPlain(seconds, count); }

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
  static void Step(const SequenceHandle& s);  // resumes it, stopped or not
  void TurnOver(const SequenceHandle& s);     // one frame of an Over's wait
  static void OnEnded(const SequenceHandle& s);
  const Clock& clock_;
  std::vector<SequenceHandle> all_;
  std::vector<SequenceHandle> ready_;  // kept between frames so a frame allocates nothing
  SequenceState* current_ = nullptr;
};

}  // namespace eng
