#include "engine/core/Sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

// Logs the exception being handled: a step that throws ends its sequence, and the game goes on.
static void LogStepException() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error("Sequence: a step threw a non-standard exception");
  }
}

void Sequence::promise_type::unhandled_exception() { LogStepException(); }

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

SequenceState::~SequenceState() {
  if (handle) handle.destroy();
}

static SequenceState* StateOf(Sequence::Handle h) { return h.promise().state; }

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  auto* s = StateOf(h);
  s->wait = WaitKind::NextFrame;
  s->waitFrame = s->scheduler->clock().frameCount;
}
void Seconds::await_suspend(Sequence::Handle h) const noexcept {
  auto* s = StateOf(h);
  s->wait = WaitKind::ScaledSeconds;
  s->waitStart = s->scheduler->clock().time;
  s->waitSeconds = seconds;
}
bool OverWait::Turn(bool first) {
  const float dt = Time::deltaTime();
  if (count_.order == OverCount::Order::AdvanceThenStep) {
    if (first) counted_ = count_.fromZero ? -dt : 0;
    if (!Inside()) return false;
    counted_ += dt;
  } else {
    if (first)
      counted_ = 0;
    else
      counted_ += dt;
    if (!Inside()) return false;
  }
  return !step_ || step_(*this, counted_);
}

bool OverWait::await_suspend(Sequence::Handle h) {
  auto* s = StateOf(h);
  // The first turn is this frame's, inside the sequence's own step (which a throw ends).
  if (!Turn(true)) return false;
  if (s->stopped) return true;  // Resume ends it
  s->wait = WaitKind::Over;
  s->over = this;
  s->waitFrame = s->scheduler->clock().frameCount;
  return true;
}

void RealSeconds::await_suspend(Sequence::Handle h) const noexcept {
  auto* s = StateOf(h);
  s->wait = WaitKind::RealSeconds;
  s->waitStart = s->scheduler->clock().realTimeSinceStartup;
  s->waitSeconds = seconds;
}
void EndOfFrame::await_suspend(Sequence::Handle h) const noexcept { StateOf(h)->wait = WaitKind::EndOfFrame; }

void WaitFor::await_suspend(Sequence::Handle h) const noexcept {
  auto* s = StateOf(h);
  s->wait = WaitKind::Other;
  s->awaited = other;
  // The waiter holds the awaited state strongly and is itself held weakly here, so the two form no
  // ownership cycle.
  other->waiters.push_back(s->self);
}

WaitFor operator co_await(SequenceHandle other) { return WaitFor{std::move(other)}; }

// The nested sequence takes its first step inside Start; if it ends there, await_ready is true and
// the caller goes on without suspending. With no running owner the null handle has the same
// effect, and the nested body never runs.
WaitFor operator co_await(Sequence&& other) {
  Scene* scene = Scene::Current();
  SequenceState* cur = scene ? scene->sequences().Current() : nullptr;
  Behaviour* owner = cur ? cur->owner : nullptr;
  if (!owner) {
    Log::Error("Sequence: a nested sequence can only be awaited from inside a running sequence");
    return WaitFor{nullptr};
  }
  return WaitFor{cur->scheduler->Start(owner, std::move(other), SequenceScheduler::kUnnamed)};
}

SequenceHandle SequenceScheduler::Start(Behaviour* owner, Sequence&& seq, int32_t named) {
  if (!seq.Valid()) return nullptr;
  auto s = std::allocate_shared<SequenceState>(recycle::Allocator<SequenceState>{});
  s->handle = seq.Release();
  s->handle.promise().state = s.get();
  s->owner = owner;
  s->scheduler = this;
  s->named = named;
  s->self = s;
  all_.push_back(s);
  if (owner) {
    auto& mine = owner->sequences_;
    // Forget finished ones whenever the list has doubled since the last sweep, so a
    // long-lived owner's list stays short at a constant cost per start.
    if (mine.size() >= 8 && mine.size() >= 2 * owner->sequencesAfterSweep_) {
      mine.erase(std::remove_if(mine.begin(), mine.end(),
                                [](const std::weak_ptr<SequenceState>& w) {
                                  auto p = w.lock();
                                  return !p || p->Done();
                                }),
                 mine.end());
      // With 10 survivors the next sweep comes at 20 entries; with 3 it comes at the floor of 8.
      owner->sequencesAfterSweep_ = mine.size();
    }
    mine.push_back(s);
  }
  Resume(s);  // the first step runs inside the start call
  return s;
}

void SequenceScheduler::Resume(const SequenceHandle& s) {
  if (s->Done()) return;
  Step(s);
}

void SequenceScheduler::Step(const SequenceHandle& s) {
  s->wait = WaitKind::None;
  s->over = nullptr;
  s->awaited.reset();
  SequenceScheduler& sched = *s->scheduler;
  SequenceState* prev = sched.current_;
  sched.current_ = s.get();
  s->running = true;
  s->handle.resume();
  s->running = false;
  sched.current_ = prev;
  if (s->handle.done()) {
    s->finished = true;
    OnEnded(s);
  } else if (s->stopped) {
    OnEnded(s);
  }
}

void SequenceScheduler::TurnOver(const SequenceHandle& s) {
  // The frame's step runs as the sequence's own would: it is the one running, a stop inside
  // the step takes effect at the next wait, and a throw ends the sequence with the error logged.
  s->waitFrame = clock_.frameCount;
  SequenceState* prev = current_;
  current_ = s.get();
  s->running = true;
  bool goesOn = false;
  bool threw = false;
  try {
    goesOn = s->over->Turn(false);
  } catch (...) {
    LogStepException();
    threw = true;
  }
  s->running = false;
  current_ = prev;
  if (threw) {
    s->finished = true;
    OnEnded(s);
  } else if (!goesOn) {
    Step(s);  // over: the sequence goes on at once, as past the end of its loop
  } else if (s->stopped) {
    OnEnded(s);
  }
}

void SequenceScheduler::OnEnded(const SequenceHandle& s) {
  if (s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
  }
  // Moved out first, because a resumed waiter can run arbitrary code. The checks below skip
  // waiters that have since gone, stopped or turned to another wait.
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  for (auto& w : waiters)
    if (auto ws = w.lock(); ws && !ws->Done() && ws->wait == WaitKind::Other && ws->awaited == s) Resume(ws);
}

void SequenceScheduler::Stop(const SequenceHandle& s) {
  if (!s || s->Done()) return;
  s->stopped = true;
  if (!s->running) OnEnded(s);  // a running step finishes first; Resume ends it afterwards
}

void SequenceScheduler::StopAllOf(const Behaviour* owner, int32_t named) {
  // Copy: stopping can resume waiters, which may start new sequences. An owner rarely has
  // more than a few running: those are copied on the stack.
  if (!owner) return;
  constexpr size_t kOnStack = 8;
  SequenceHandle few[kOnStack];
  std::vector<SequenceHandle> many;
  size_t n = 0;
  for (auto& w : owner->sequences_)
    if (auto s = w.lock(); s && s->owner == owner && !s->Done() && (named == kAll || s->named == named)) {
      if (n < kOnStack)
        few[n] = std::move(s);
      else
        many.push_back(std::move(s));
      ++n;
    }
  // With ten matches, indices 0 to 7 are in few, and 8 and 9 are many[0] and many[1]. Stop ignores
  // those an earlier stop already ended.
  for (size_t i = 0; i < n; ++i) Stop(i < kOnStack ? few[i] : many[i - kOnStack]);
}

void SequenceScheduler::AdvanceWaiting() {
  auto& all = all_;
  const Clock& c = clock_;
  // Sequences started during this pass join it; their first step has already run.
  for (size_t i = 0; i < all.size(); ++i) {
    SequenceHandle s = all[i];
    if (s->Done()) continue;
    bool ready = false;
    switch (s->wait) {
      case WaitKind::NextFrame: ready = c.frameCount > s->waitFrame; break;
      case WaitKind::ScaledSeconds: ready = c.time - s->waitStart >= s->waitSeconds; break;
      case WaitKind::RealSeconds: ready = c.realTimeSinceStartup - s->waitStart >= s->waitSeconds; break;
      case WaitKind::Over:
        if (c.frameCount > s->waitFrame) TurnOver(s);
        break;
      default: break;
    }
    if (ready) Resume(s);
  }
  all.erase(std::remove_if(all.begin(), all.end(), [](const SequenceHandle& s) { return s->Done(); }), all.end());
}

void SequenceScheduler::AdvanceEndOfFrame() {
  auto& all = all_;
  const size_t n = all.size();  // a wait made now resumes at the end of the next frame
  std::vector<SequenceHandle> ready = std::move(ready_);
  ready.clear();
  for (size_t i = 0; i < n; ++i)
    if (!all[i]->Done() && all[i]->wait == WaitKind::EndOfFrame) ready.push_back(all[i]);
  // Collected before any is resumed, so one that waits for EndOfFrame again is not run twice in
  // this pass.
  for (auto& s : ready) Resume(s);
  ready.clear();
  ready_ = std::move(ready);
}

size_t SequenceScheduler::RunningCount() const {
  size_t n = 0;
  for (auto& s : all_) n += s->Done() ? 0 : 1;
  return n;
}

// Ends everything without resuming waiters, unlike Stop. A running frame can't be destroyed from
// within, so Resume does that once its step returns.
void SequenceScheduler::Clear() {
  auto all = std::move(all_);
  all_.clear();
  for (auto& s : all) {
    s->stopped = true;
    if (s->handle && !s->running) {
      s->handle.destroy();
      s->handle = nullptr;
    }
  }
}

}  // namespace eng
