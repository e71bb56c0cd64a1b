#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/LogCapture.h"

using namespace eng;

namespace {

std::string Bits(float t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(t));
  return buf;
}

// Sequences that write what they do, and when, into one log.
class Timed : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void Note(const std::string& what) { log->push_back(std::to_string(Time::frameCount()) + " " + what); }
  Sequence Other(std::string name) {
    for (;;) {
      Note(name);
      co_await NextFrame{};
    }
  }
};

// Runs `body` between two other sequences for 40 frames whose time scale changes, and
// returns the log.
std::vector<std::string> Play(Sequence (*body)(Timed&, float)) {
  std::vector<std::string> log;
  Scene scene;
  scene.MakeCurrent();
  Timed* t = scene.CreateObject("T")->AddBehaviour<Timed>();
  t->log = &log;
  t->StartSequence(t->Other("before"));
  t->StartSequence(body(*t, 0.2f));
  t->StartSequence(t->Other("after"));
  for (int i = 0; i < 40; ++i) {
    Time::SetTimeScale(i % 3 == 0 ? 0.5f : i % 5 == 0 ? 0.0f : 1.0f);
    RunFrame(scene, 1 / 60.0);
  }
  Time::SetTimeScale(1);
  return log;
}

}  // namespace

TEST(Over, StepsOnTheSameFramesWithTheSameCountsAsTheLoopsItReplaces) {
  using Body = Sequence (*)(Timed&, float);
  struct Case {
    const char* name;
    Body loop, over;
  } cases[] = {
      {"advance, then step, while below",
       [](Timed& s, float T) -> Sequence {
         float t = 0;
         while (t < T) {
           t += Time::deltaTime();
           s.Note(Bits(t));
           co_await NextFrame{};
         }
         s.Note("end");
       },
       [](Timed& s, float T) -> Sequence {
         co_await Over(T, [&s](float t) { s.Note(Bits(t)); });
         s.Note("end");
       }},
      {"from zero, while at most",
       [](Timed& s, float T) -> Sequence {
         float t = -Time::deltaTime();
         while (t <= T) {
           t += Time::deltaTime();
           s.Note(Bits(t));
           co_await NextFrame{};
         }
         s.Note("end");
       },
       [](Timed& s, float T) -> Sequence {
         co_await Over(T, [&s](float t) { s.Note(Bits(t)); }, {.inclusive = true, .fromZero = true});
         s.Note("end");
       }},
      {"step, then advance",
       [](Timed& s, float T) -> Sequence {
         for (float t = 0; t < T; t += Time::deltaTime()) {
           s.Note(Bits(t));
           co_await NextFrame{};
         }
         s.Note("end");
       },
       [](Timed& s, float T) -> Sequence {
         co_await Over(T, [&s](float t) { s.Note(Bits(t)); }, {.order = OverCount::Order::StepThenAdvance});
         s.Note("end");
       }},
      {"cut short",
       [](Timed& s, float T) -> Sequence {
         float t = 0;
         while (t < T) {
           t += Time::deltaTime();
           if (t > T / 2) break;
           s.Note(Bits(t));
           co_await NextFrame{};
         }
         s.Note("end");
       },
       [](Timed& s, float T) -> Sequence {
         co_await Over(T, [&s, T](float t) {
           if (t > T / 2) return false;
           s.Note(Bits(t));
           return true;
         });
         s.Note("end");
       }},
      {"a plain wait",
       [](Timed& s, float T) -> Sequence {
         for (float t = 0; t < T; t += Time::deltaTime()) co_await NextFrame{};
         s.Note("end");
       },
       [](Timed& s, float T) -> Sequence {
         co_await Over(T, {.order = OverCount::Order::StepThenAdvance});
         s.Note("end");
       }},
      {"no time at all",
       [](Timed& s, float) -> Sequence {
         for (float t = 0; t < 0; t += Time::deltaTime()) {
           s.Note(Bits(t));
           co_await NextFrame{};
         }
         s.Note("end");
       },
       [](Timed& s, float) -> Sequence {
         co_await Over(0, [&s](float t) { s.Note(Bits(t)); }, {.order = OverCount::Order::StepThenAdvance});
         s.Note("end");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> byLoop = Play(c.loop), byOver = Play(c.over);
    EXPECT_EQ(byOver, byLoop);
    EXPECT_TRUE(std::any_of(byOver.begin(), byOver.end(), [](const std::string& l) { return l.ends_with(" end"); }));
  }
}

namespace {
// Sequences whose steps lean on what the wait keeps while the sequence sleeps.
class Keeper : public Behaviour {
 public:
  std::vector<std::string> log;
  // Values copied into the step, and locals of the sequence the step refers to, read every frame.
  Sequence ByValueAndByReference(int a, int b) {
    int local = a * 10;
    const char* word = "kept";
    co_await Over(1.0f, [this, a, b, &local, word](float) {
      log.push_back(std::to_string(a) + "+" + std::to_string(b) + " " + std::to_string(local++) + " " + word);
    });
  }
  // Two waits in a row, each with its own step, with other sequences starting and ending between.
  Sequence TwoInARow() {
    int n = 0;
    co_await Over(2 / 60.0f, [&n, this](float) { log.push_back("first " + std::to_string(n++)); });
    StartSequence(Short());
    co_await Over(2 / 60.0f, [&n, this](float) { log.push_back("second " + std::to_string(n++)); });
    log.push_back("after both");
  }
  Sequence Short() {
    log.push_back("short");
    co_await NextFrame{};
  }
  Sequence StopsItself() {
    co_await Over(1.0f, [this](float t) {
      log.push_back("step");
      if (t > 1.5f / 60.0f) StopAllSequences();
    });
    log.push_back("never");
  }
  Sequence DestroysItsOwner() {
    co_await Over(1.0f, [this](float) {
      log.push_back("step");
      scene()->Destroy(gameObject());
    });
  }
  Sequence Throws() {
    co_await Over(1.0f, [this](float t) {
      log.push_back("step");
      if (t > 1.5f / 60.0f) throw std::runtime_error("a step gave up");
    });
    log.push_back("never");
  }
};
}  // namespace

TEST(Over, TheWaitKeepsItsStepAndItsCountWhileTheSequenceSleeps) {
  Scene scene;
  scene.MakeCurrent();
  Keeper* k = scene.CreateObject("K")->AddBehaviour<Keeper>();
  k->StartSequence(k->ByValueAndByReference(3, 4));
  SequenceHandle two = k->StartSequence(k->TwoInARow());
  // Sequences started and ended around them take and give back frames' storage.
  for (int i = 0; i < 5; ++i) {
    if (i < 3) k->StartSequence(k->Short());
    RunFrame(scene, 1 / 60.0);
  }
  EXPECT_EQ(k->log, (std::vector<std::string>{"3+4 30 kept", "first 0", "short", "3+4 31 kept", "first 1", "short",
                                              "3+4 32 kept", "first 2", "short", "3+4 33 kept", "short", "second 3",
                                              "3+4 34 kept", "second 4", "3+4 35 kept", "after both"}));
  EXPECT_TRUE(two->Done());
}

TEST(Over, AStepThatStopsThrowsOrDestroysEndsItsSequenceAtTheNextWait) {
  struct Case {
    const char* what;
    Sequence (Keeper::*body)();
    const char* logged;  // what the log says, or nothing
  } cases[] = {
      {"stops its own sequence", &Keeper::StopsItself, nullptr},
      {"destroys its owner", &Keeper::DestroysItsOwner, nullptr},
      {"throws", &Keeper::Throws, "a step gave up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    Scene scene;
    scene.MakeCurrent();
    Keeper* k = scene.CreateObject("K")->AddBehaviour<Keeper>();
    Ref<Keeper> alive(k);
    std::vector<std::string>* log = &k->log;
    std::vector<std::string> seen;
    SequenceHandle h = k->StartSequence((k->*c.body)());
    for (int i = 0; i < 5 && !h->Done(); ++i) {
      RunFrame(scene, 1 / 60.0);
      if (alive) seen = *log;
    }
    EXPECT_TRUE(h->Done());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "never"), seen.end());
    if (c.logged) {
      EXPECT_TRUE(logs.Contains(c.logged));
    }
    for (int i = 0; i < 3; ++i) RunFrame(scene, 1 / 60.0);  // nothing left to run
  }
}
