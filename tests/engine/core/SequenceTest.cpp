#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/LogCapture.h"

using namespace eng;

namespace {
class Runner : public Behaviour {
 public:
  std::vector<std::string> log;
  // The declared name need not be the method's: this one is found by the string Named, though it
  // runs Tagged. A handle works only on the Runner that declared it, even though another Runner
  // declares the same names.
  SequenceName<std::string> named = DeclareSequence<&Runner::Tagged>("Named");
  SequenceName<int> frames = DeclareSequence<&Runner::Frames>("Frames");
  SequenceName<> ticking = DeclareSequence<&Runner::Ticking>("Ticking");
  int* ticks = nullptr;  // outside the behaviour, so it can be read after the behaviour is gone
  // Dereferences ticks in its first step, which runs inside the start call, so ticks must point at
  // a counter before this is started.
  Sequence Ticking() {
    for (;;) {
      ++*ticks;
      co_await NextFrame{};
    }
  }
  // Suspends n times, so the closing entry comes n frames after the start: with n = 2, frame0 is
  // logged in the start call, frame1 in the first frame and "frames done" in the second.
  Sequence Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame" + std::to_string(i));
      co_await NextFrame{};
    }
    log.push_back("frames done");
  }
  Sequence Wait(float s) {
    log.push_back("wait start");
    co_await Seconds{s};
    log.push_back("wait done");
  }
  Sequence WaitReal(float s) {
    co_await RealSeconds{s};
    log.push_back("real done");
  }
  Sequence Tagged(std::string tag) {
    for (;;) {
      log.push_back(tag);
      co_await NextFrame{};
    }
  }
  Sequence Outer() {
    log.push_back("outer start");
    co_await Frames(2);
    log.push_back("outer after inner");
  }
  Sequence EndFrame() {
    co_await EndOfFrame{};
    log.push_back("end of frame");
  }
  // The destruction is deferred, so the step carries on to its next suspension; the last entry
  // could appear only if the sequence were resumed after its owner had gone.
  Sequence DestroySelf() {
    scene()->Destroy(gameObject());
    log.push_back("still in step");
    co_await NextFrame{};
    log.push_back("never");
  }
};

struct SequenceTest : ::testing::Test {
  Scene scene;
  Runner* r = nullptr;
  void SetUp() override {
    scene.MakeCurrent();
    r = scene.CreateObject("R")->AddBehaviour<Runner>();
  }
  void Frame() { eng::RunFrame(scene, 1 / 60.0); }
};
}  // namespace

TEST_F(SequenceTest, FirstStepRunsInsideStartCall) {
  r->StartSequence(r->Frames(2));
  EXPECT_EQ(r->log, (std::vector<std::string>{"frame0"}));
  Frame();
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"frame0", "frame1", "frames done"}));
}

TEST_F(SequenceTest, ScaledWaitNeverEndsAtTimeScaleZeroButRealWaitDoes) {
  Time::SetTimeScale(0);
  auto scaled = r->StartSequence(r->Wait(0.1f));
  r->StartSequence(r->WaitReal(0.1f));
  // Thirty frames of 1/60 s make 0.5 s, well past the 0.1 s both waits ask for, so only the zero
  // scale can be holding the scaled one back.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(scaled->Done());
  EXPECT_NE(std::find(r->log.begin(), r->log.end(), "real done"), r->log.end());
  Time::SetTimeScale(1);
  // At normal scale 0.1 s takes six frames of 1/60 s; the seventh leaves room for rounding.
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_TRUE(scaled->Done());
}

TEST_F(SequenceTest, StopByNameLeavesSequencesStartedFromObjects) {
  r->StartSequence(r->named, std::string("named"));
  r->StartSequence(r->Tagged("object"));
  r->StopSequence(r->named);
  r->StopSequence("Tagged");  // was started from an object: unaffected
  r->log.clear();
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"object"}));
  r->StopAllSequences();
  r->log.clear();
  Frame();
  EXPECT_TRUE(r->log.empty());
}

TEST_F(SequenceTest, AwaitingAnotherSequenceResumesRightAfterIt) {
  r->StartSequence(r->Outer());
  // Frames(2) suspends twice, so three frames are enough for the inner sequence to end and the
  // outer one to go on.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer start", "frame0", "frame1", "frames done", "outer after inner"}));
}

TEST_F(SequenceTest, DeactivationStopsSequencesAndEndOfFrameRunsAfterLateUpdate) {
  r->StartSequence(r->EndFrame());
  EXPECT_TRUE(r->log.empty());
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"end of frame"}));
  // Tagged loops for ever, so Done can only come from the deactivation.
  auto h = r->StartSequence(r->Tagged("t"));
  r->gameObject()->SetActive(false);
  EXPECT_TRUE(h->Done());
}

TEST_F(SequenceTest, DestroyingOwnerFinishesTheStepThenStops) {
  Ref<Runner> ref(r);
  auto h = r->StartSequence(r->DestroySelf());
  EXPECT_EQ(r->log, (std::vector<std::string>{"still in step"}));
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(h->Done());
}

// A start with the wrong argument, or an argument where none is declared, does not compile.
template <class Name, class... Args>
concept Startable = requires(Runner& r, const Name& name, Args... args) { r.StartSequence(name, args...); };
// A false assertion here stops the build, so these rules are checked without running a test.
static_assert(Startable<SequenceName<std::string>, std::string>);
static_assert(!Startable<SequenceName<std::string>>);
static_assert(!Startable<SequenceName<std::string>, int>);
static_assert(!Startable<SequenceName<int>, std::string>);
static_assert(Startable<SequenceName<>>);
static_assert(!Startable<SequenceName<>, int>);

TEST_F(SequenceTest, StopByHandleStopsOnlyThatNameOfThatBehaviour) {
  Runner* other = scene.CreateObject("Other")->AddBehaviour<Runner>();
  r->StartSequence(r->named, std::string("mine"));
  // A count of 100 keeps this sequence running through the whole test, as the witness that
  // stopping the other name left it alone.
  r->StartSequence(r->frames, 100);
  other->StartSequence(other->named, std::string("theirs"));
  r->StopSequence(r->named);
  r->log.clear();
  other->log.clear();
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"frame1"}));
  EXPECT_EQ(other->log, (std::vector<std::string>{"theirs"}));
  // Started again after the stop, it runs again (after the one started earlier).
  r->StartSequence(r->named, std::string("again"));
  r->log.clear();
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"frame2", "again"}));
}

TEST_F(SequenceTest, AHandleOfAnotherBehaviourStartsAndStopsNothing) {
  Runner* other = scene.CreateObject("Other")->AddBehaviour<Runner>();
  LogCapture logs;
  EXPECT_EQ(other->StartSequence(r->named, std::string("stolen")), nullptr);
  EXPECT_TRUE(logs.Contains("was given a sequence declared by another behaviour"));
  EXPECT_TRUE(other->log.empty());
  EXPECT_TRUE(r->log.empty());

  r->StartSequence(r->named, std::string("mine"));
  other->StartSequence(other->named, std::string("theirs"));
  // Without this, the refusal logged by the start above would satisfy the next check too.
  logs.lines.clear();
  // The other Runner has its own sequence called Named running, so a stop that matched on the name
  // alone would end it and "theirs" would be missing below.
  other->StopSequence(r->named);
  EXPECT_TRUE(logs.Contains("was given a sequence declared by another behaviour"));
  r->log.clear();
  other->log.clear();
  Frame();
  EXPECT_EQ(r->log, (std::vector<std::string>{"mine"}));
  EXPECT_EQ(other->log, (std::vector<std::string>{"theirs"}));

  logs.lines.clear();
  EXPECT_EQ(r->StartSequence(SequenceName<>{}), nullptr);
  EXPECT_TRUE(logs.Contains("was given a sequence that was never declared"));
}

TEST_F(SequenceTest, ANamedSequenceOfADestroyedOwnerNeverResumes) {
  // The sequence's steps run on its owner; once the owner is gone, so are they.
  struct Case {
    const char* how;
    void (*destroy)(Scene&, Runner*);
  };
  const Case cases[] = {
      {"its object destroyed", [](Scene& s, Runner* b) { s.Destroy(b->gameObject()); }},
      {"the behaviour alone destroyed", [](Scene& s, Runner* b) { s.Destroy(b); }},
      {"its object destroyed at once", [](Scene& s, Runner* b) { s.DestroyImmediate(b->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Runner* victim = scene.CreateObject("Victim")->AddBehaviour<Runner>();
    int ticks = 0;
    victim->ticks = &ticks;
    Ref<Runner> ref(victim);
    SequenceHandle h = victim->StartSequence(victim->ticking);
    EXPECT_EQ(ticks, 1);
    c.destroy(scene, victim);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(ref);
    // One tick comes from the start call and at most one more from the frame in which a deferred
    // destruction is carried out. Five further frames must then leave the count unchanged.
    const int after = ticks;
    EXPECT_LE(after, 2);  // a deferred destruction lets the frame it was asked in run
    EXPECT_TRUE(h->Done());
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(ticks, after);
  }
}

TEST_F(SequenceTest, StartByNameChecksTheNameAndTheArgumentsType) {
  struct Case {
    const char* what;
    SequenceHandle (*start)(Runner&);
    const char* message;  // empty: it starts
  };
  // Types are matched exactly, at run time: the literal "x" is a char [2], counting its
  // terminator, and is refused where std::string is declared.
  const Case cases[] = {
      {"right name and type", [](Runner& b) { return b.StartSequenceByName("Named", std::string("by name")); }, ""},
      {"no argument, none declared", [](Runner& b) { return b.StartSequenceByName("Ticking"); }, ""},
      {"unknown name", [](Runner& b) { return b.StartSequenceByName("Nmaed", std::string("x")); },
       "has no sequence named Nmaed"},
      {"argument of another type", [](Runner& b) { return b.StartSequenceByName("Named", 3); },
       "but was started with an argument of type int"},
      {"a text that is not a std::string", [](Runner& b) { return b.StartSequenceByName("Named", "x"); },
       "but was started with an argument of type char [2]"},
      {"no argument where one is declared", [](Runner& b) { return b.StartSequenceByName("Frames"); },
       "sequence Frames takes an argument of type int, but was started with no argument"},
      {"an argument where none is declared", [](Runner& b) { return b.StartSequenceByName("Ticking", 1); },
       "sequence Ticking takes no argument, but was started with an argument of type int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runner* b = scene.CreateObject("ByName")->AddBehaviour<Runner>();
    int ticks = 0;
    b->ticks = &ticks;
    LogCapture logs;
    SequenceHandle h = c.start(*b);
    if (*c.message) {
      EXPECT_EQ(h, nullptr);
      EXPECT_TRUE(logs.Contains(c.message)) << (logs.lines.empty() ? "(nothing logged)" : logs.lines.back());
      // An empty log and a zero count together show that a refused start ran no step of either
      // kind of sequence.
      EXPECT_TRUE(b->log.empty());
      EXPECT_EQ(ticks, 0);
    } else {
      ASSERT_NE(h, nullptr);
      EXPECT_FALSE(h->Done());
      EXPECT_TRUE(logs.lines.empty());
      // The first letter of the description picks the name to stop: "right name and type" started
      // Named, the other accepted row Ticking. A new row that starts successfully must fit this
      // test.
      b->StopSequence(std::string_view(c.what[0] == 'r' ? "Named" : "Ticking"));
      EXPECT_TRUE(h->Done());
    }
  }
}
