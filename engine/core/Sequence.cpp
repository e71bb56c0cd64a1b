#include "engine/core/Sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
std::vector<SequenceHandle>& All() {
  static std::vector<SequenceHandle> all;
  return all;
}
SequenceState* gCurrent = nullptr;
}  // namespace

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error("Sequence: a step threw a non-standard exception");
  }
}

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
  s->waitFrame = Time::frameCount;
}
void Seconds::await_suspend(Sequence::Handle h) const noexcept {
  auto* s = StateOf(h);
  s->wait = WaitKind::ScaledSeconds;
  s->waitStart = Time::time;
  s->waitSeconds = seconds;
}
void RealSeconds::await_suspend(Sequence::Handle h) const noexcept {
  auto* s = StateOf(h);
  s->wait = WaitKind::RealSeconds;
  s->waitStart = Time::realTimeSinceStartup;
  s->waitSeconds = seconds;
}
void EndOfFrame::await_suspend(Sequence::Handle h) const noexcept { StateOf(h)->wait = WaitKind::EndOfFrame; }

void WaitFor::await_suspend(Sequence::Handle h) const noexcept {
  auto* s = StateOf(h);
  s->wait = WaitKind::Other;
  s->awaited = other;
  other->waiters.push_back(s->self);
}

WaitFor operator co_await(SequenceHandle other) { return WaitFor{std::move(other)}; }

WaitFor operator co_await(Sequence&& other) {
  SequenceState* cur = SequenceScheduler::Current();
  Behaviour* owner = cur ? cur->owner : nullptr;
  if (!owner) {
    Log::Error("Sequence: a nested sequence can only be awaited from inside a running sequence");
    return WaitFor{nullptr};
  }
  return WaitFor{SequenceScheduler::Start(owner, std::move(other), "")};
}

SequenceState* SequenceScheduler::Current() { return gCurrent; }

SequenceHandle SequenceScheduler::Start(Behaviour* owner, Sequence&& seq, const std::string& name) {
  if (!seq.Valid()) return nullptr;
  auto s = std::make_shared<SequenceState>();
  s->handle = seq.Release();
  s->handle.promise().state = s.get();
  s->owner = owner;
  s->ownerId = owner ? owner->Id() : ObjectId{};
  s->name = name;
  s->self = s;
  All().push_back(s);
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
      owner->sequencesAfterSweep_ = mine.size();
    }
    mine.push_back(s);
  }
  Resume(s);  // the first step runs inside the start call
  return s;
}

void SequenceScheduler::Resume(const SequenceHandle& s) {
  if (s->Done()) return;
  s->wait = WaitKind::None;
  s->awaited.reset();
  SequenceState* prev = gCurrent;
  gCurrent = s.get();
  s->running = true;
  s->handle.resume();
  s->running = false;
  gCurrent = prev;
  if (s->handle.done()) {
    s->finished = true;
    OnEnded(s);
  } else if (s->stopped) {
    OnEnded(s);
  }
}

void SequenceScheduler::OnEnded(const SequenceHandle& s) {
  if (s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
  }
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

void SequenceScheduler::StopAllOf(const Behaviour* owner, const std::string* name) {
  // Copy: stopping can resume waiters, which may start new sequences.
  if (!owner) return;
  std::vector<SequenceHandle> matches;
  for (auto& w : owner->sequences_)
    if (auto s = w.lock(); s && s->owner == owner && !s->Done() && (!name || s->name == *name)) matches.push_back(s);
  for (auto& s : matches) Stop(s);
}

void SequenceScheduler::AdvanceWaiting() {
  auto& all = All();
  // Sequences started during this pass join it; their first step has already run.
  for (size_t i = 0; i < all.size(); ++i) {
    SequenceHandle s = all[i];
    if (s->Done()) continue;
    bool ready = false;
    switch (s->wait) {
      case WaitKind::NextFrame: ready = Time::frameCount > s->waitFrame; break;
      case WaitKind::ScaledSeconds: ready = Time::time - s->waitStart >= s->waitSeconds; break;
      case WaitKind::RealSeconds: ready = Time::realTimeSinceStartup - s->waitStart >= s->waitSeconds; break;
      default: break;
    }
    if (ready) Resume(s);
  }
  all.erase(std::remove_if(all.begin(), all.end(), [](const SequenceHandle& s) { return s->Done(); }), all.end());
}

void SequenceScheduler::AdvanceEndOfFrame() {
  auto& all = All();
  const size_t n = all.size();  // a wait made now resumes at the end of the next frame
  std::vector<SequenceHandle> ready;
  for (size_t i = 0; i < n; ++i)
    if (!all[i]->Done() && all[i]->wait == WaitKind::EndOfFrame) ready.push_back(all[i]);
  for (auto& s : ready) Resume(s);
}

size_t SequenceScheduler::RunningCount() {
  size_t n = 0;
  for (auto& s : All()) n += s->Done() ? 0 : 1;
  return n;
}

void SequenceScheduler::Clear() {
  auto all = std::move(All());
  All().clear();
  for (auto& s : all) {
    s->stopped = true;
    if (s->handle && !s->running) {
      s->handle.destroy();
      s->handle = nullptr;
    }
  }
}

}  // namespace eng
