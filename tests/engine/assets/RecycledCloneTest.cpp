#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Frame.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Recycle.h"
#include "engine/core/Sequence.h"

using namespace eng;
using nlohmann::json;

namespace {
// Authored fields, run-time state of every kind (numbers, a growing list, a running
// sequence, a reference), so a clone that inherited anything from a dead one would show it.
class Ticker : public Behaviour {
 public:
  float speed = 1;
  std::string label;
  std::vector<float> steps;
  int awakes = 0, enables = 0, ticks = 0, beats = 0;
  std::vector<int> seen;
  Ref<GameObject> lastParent;
  SequenceName<> beat = DeclareSequence<&Ticker::Beat>("BeatWithAVeryLongNameIndeed");
  static void Describe(FieldTable& f) {
    f.Float("speed", &Ticker::speed, {0, 100});
    f.String("label", &Ticker::label);
    f.Floats("steps", &Ticker::steps, {0, 10});
  }
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void Start() override { StartSequence(beat); }
  void Update() override {
    // The list grows by one per frame, so its size must equal ticks; a list left over from a dead
    // clone would break that.
    seen.push_back(ticks++);
    lastParent = gameObject()->parent();
  }
  // Never returns by itself, so the count of running sequences falls only when the owner goes
  // away.
  Sequence Beat() {
    for (;;) {
      ++beats;
      co_await NextFrame{};
    }
  }
};

struct RecycledCloneTest : ::testing::Test {
  Scene scene;
  GameObject* tmpl = nullptr;
  GameObject* world = nullptr;
  void SetUp() override {
    TypeRegistry::Register<Ticker>("RecycledCloneTicker");
    scene.MakeCurrent();
    std::string err;
    ASSERT_TRUE(SceneLoader::LoadJson(scene, json::parse(R"({
      "objects": [{"name": "World"}],
      "templates": [{"name": "A wolf with a rather long name", "tag": "Enemy", "behaviours": [
          {"type": "RecycledCloneTicker", "speed": 7, "label": "a label longer than a short string", "steps": [1, 2, 3]}],
        "children": [{"name": "Shadow", "behaviours": [{"type": "RecycledCloneTicker"}]},
                     {"name": "Blood", "active": false, "behaviours": [{"type": "RecycledCloneTicker"}]}]}]})"),
                                      "t.json", err))
        << err;
    tmpl = scene.Find("/A wolf with a rather long name");
    world = scene.Find("/World");
    ASSERT_TRUE(tmpl && world);
  }
  // What a player could tell apart: every authored and run-time value of each behaviour.
  static std::string Describe(GameObject* root) {
    std::string out;
    root->Walk(true, [&](GameObject* g) {
      out += g->name() + " tag=" + g->tag() + " active=" + std::to_string(g->activeSelf()) +
             " kids=" + std::to_string(g->childCount()) + " behaviours=" + std::to_string(g->behaviours().size());
      for (auto& b : g->behaviours()) {
        auto* t = dynamic_cast<Ticker*>(b.get());
        if (!t) continue;
        out += " [" + t->TypeName() + " speed=" + std::to_string(t->speed) + " label=" + t->label +
               " steps=" + std::to_string(t->steps.size()) + " awakes=" + std::to_string(t->awakes) +
               " enables=" + std::to_string(t->enables) + " ticks=" + std::to_string(t->ticks) +
               " beats=" + std::to_string(t->beats) + " seen=" + std::to_string(t->seen.size()) +
               " parent=" + (t->lastParent ? t->lastParent->name() : "-") + "]";
      }
      out += "\n";
      return true;
    });
    return out;
  }
  std::vector<std::string> Life(GameObject* clone) {
    std::vector<std::string> states{Describe(clone)};
    for (int i = 0; i < 4; ++i) {
      eng::RunFrame(scene, 1 / 60.0);
      states.push_back(Describe(clone));
    }
    return states;
  }
};
}  // namespace

TEST_F(RecycledCloneTest, ACloneMadeInADeadOnesStorageLivesTheSameLifeAndOldReferencesStayEmpty) {
  GameObject* first = Instantiate(tmpl, world);
  const std::vector<std::string> firstLife = Life(first);
  Ref<GameObject> oldObject(first);
  Ref<Ticker> oldTicker(first->GetBehaviour<Ticker>());
  Ref<GameObject> oldChild(first->FindChild("Shadow"));
  const size_t running = scene.sequences().RunningCount();
  EXPECT_EQ(running, 2u);  // the inactive child's never started

  scene.Destroy(first);
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_EQ(scene.sequences().RunningCount(), 0u);
  const recycle::Stats before = recycle::ThreadStats();
  GameObject* second = Instantiate(tmpl, world);
  const recycle::Stats after = recycle::ThreadStats();
  if (recycle::Recycles()) { EXPECT_GT(after.reused, before.reused) << "the dead clone's storage was not used again"; }
  // Whatever storage it took, the references to the dead one still read empty (they keep
  // its lifelines, which go back only when the last reference does).
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldTicker);
  EXPECT_FALSE(oldChild);
  EXPECT_EQ(Life(second), firstLife);
  EXPECT_EQ(scene.sequences().RunningCount(), running);
}

namespace {
// A Ticker that starts over in Awake, as a behaviour of a copy that is parked must.
class Restarter : public Ticker {
 public:
  void Awake() override {
    awakes = enables = ticks = beats = 0;
    seen.clear();
    lastParent = nullptr;
    Ticker::Awake();
  }
};
}  // namespace

// A parked copy is, to everyone else, destroyed; from the next frame Instantiate hands it out
// again, and it lives the life a new copy lives: the original's fields, woken anew, in the
// place in the tree and in the frame's order that a new copy takes, with nothing built.
TEST_F(RecycledCloneTest, AParkedCopyComesBackFromInstantiateAsANewCopyWouldBe) {
  TypeRegistry::Register<Restarter>("RecycledCloneRestarter");
  std::string err;
  ASSERT_TRUE(SceneLoader::LoadJson(scene, json::parse(R"({"templates": [{"name": "Spark", "tag": "Effect",
      "behaviours": [{"type": "RecycledCloneRestarter", "speed": 3, "label": "spark", "steps": [4]}],
      "children": [{"name": "Glow", "behaviours": [{"type": "RecycledCloneRestarter"}]},
                   {"name": "Ember", "active": false, "behaviours": [{"type": "RecycledCloneRestarter"}]}]}]})"),
                                    "spark.json", err))
      << err;
  GameObject* spark = scene.Find("/Spark");
  ASSERT_TRUE(spark);
  GameObject* fresh = Instantiate(spark, world);
  const std::vector<std::string> freshLife = Life(fresh);

  GameObject* first = Instantiate(spark, world);
  Life(first);
  // What a run changes beyond the fields Awake starts over: authored values, flags, transform.
  first->GetBehaviour<Restarter>()->speed = 50;
  first->FindChild("Glow")->SetActive(false);
  first->FindChild("Glow")->GetBehaviour<Restarter>()->SetEnabled(false);
  first->SetLocalPosition({9, 9, 9});
  Ref<GameObject> oldObject(first);
  Ref<Restarter> oldBehaviour(first->GetBehaviour<Restarter>());
  Ref<GameObject> oldChild(first->FindChild("Ember"));
  scene.Park(first);
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldBehaviour);
  EXPECT_FALSE(oldChild);
  EXPECT_EQ(world->childCount(), 1u);
  EXPECT_EQ(scene.FindWithTag("Effect"), fresh);
  EXPECT_EQ(scene.sequences().RunningCount(), 2u) << "the parked copy's sequences go on";

  // In the frame it was parked in, it is not ready: the frame's lists still hold it.
  GameObject* sameFrame = Instantiate(spark, world);
  EXPECT_NE(sameFrame, first);
  scene.Destroy(sameFrame);
  eng::RunFrame(scene, 1 / 60.0);

  const size_t objects = scene.ObjectCount();
  GameObject* again = Instantiate(spark, world);
  EXPECT_EQ(again, first);
  EXPECT_EQ(scene.ObjectCount(), objects);
  EXPECT_EQ(world->children().back(), again);
  EXPECT_EQ(scene.UpdateOrder().back(), again->FindChild("Ember")->GetBehaviour<Restarter>());
  EXPECT_EQ(again->localPosition().x, 0);
  EXPECT_EQ(Life(again), freshLife);
  EXPECT_EQ(scene.FindWithTag("Effect"), fresh);
}

// Parking only keeps what can come back as its original: a copy that gained or lost a part
// is destroyed instead, and the next copy is built anew.
TEST_F(RecycledCloneTest, ACopyNoLongerShapedAsItsOriginalIsDestroyedNotParked) {
  const std::vector<std::function<void(GameObject*)>> changes = {
      [&](GameObject* g) { scene.CreateObject("extra", g); },
      [&](GameObject* g) { g->AddBehaviour<Ticker>(); },
      [&](GameObject* g) { scene.DestroyImmediate(g->FindChild("Shadow")); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    GameObject* copy = Instantiate(tmpl, world);
    changes[i](copy);
    Ref<GameObject> ref(copy);
    scene.Park(copy);
    eng::RunFrame(scene, 1 / 60.0);
    EXPECT_FALSE(ref) << "change " << i;
    GameObject* next = Instantiate(tmpl, world);
    EXPECT_EQ(Describe(next).find("extra"), std::string::npos) << "change " << i;
    EXPECT_EQ(next->childCount(), 2u) << "change " << i;
    scene.Destroy(next);
    eng::RunFrame(scene, 1 / 60.0);
  }
  // Something never copied has no original to come back as.
  GameObject* made = scene.CreateObject("made", world);
  Ref<GameObject> ref(made);
  scene.Park(made);
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_FALSE(ref);
}

TEST_F(RecycledCloneTest, WavesThatComeAndGoTakeNothingFromTheHeapTheSecondTimeRound) {
  const int waves[] = {3, 9, 4, 6, 1, 5};
  auto play = [&] {
    for (int n : waves) {
      std::vector<GameObject*> clones;
      for (int i = 0; i < n; ++i) clones.push_back(Instantiate(tmpl, world));
      eng::RunFrame(scene, 1 / 60.0);
      eng::RunFrame(scene, 1 / 60.0);
      for (auto* c : clones) scene.Destroy(c);
      eng::RunFrame(scene, 1 / 60.0);
    }
  };
  play();
  const uint64_t afterFirst = recycle::ThreadStats().fromHeap;
  play();
  play();
  EXPECT_EQ(recycle::ThreadStats().fromHeap, afterFirst);
  EXPECT_EQ(world->childCount(), 0u);
}
