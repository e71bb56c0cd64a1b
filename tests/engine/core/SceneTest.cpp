#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/ChainPoint.h"
#include "tests/support/TestDraws.h"

using namespace eng;

namespace {
std::vector<std::string>* gLog = nullptr;

class Probe : public Behaviour {
 public:
  std::string id = "p";
  void Awake() override { gLog->push_back(id + ".Awake"); }
  void OnEnable() override { gLog->push_back(id + ".OnEnable"); }
  void Start() override { gLog->push_back(id + ".Start"); }
  void Update() override { gLog->push_back(id + ".Update"); }
  void LateUpdate() override { gLog->push_back(id + ".LateUpdate"); }
  void OnDisable() override { gLog->push_back(id + ".OnDisable"); }
  void OnDestroy() override { gLog->push_back(id + ".OnDestroy"); }
};

struct SceneTest : ::testing::Test {
  std::vector<std::string> log;
  Scene scene;
  void SetUp() override {
    gLog = &log;
    scene.MakeCurrent();
  }
};
}  // namespace

TEST_F(SceneTest, LifecycleRunsInOrderAcrossFrames) {
  GameObject* g = scene.CreateObject("A");
  g->AddBehaviour<Probe>();
  eng::RunFrame(scene, 1 / 60.0);
  g->SetActive(false);
  g->SetActive(true);
  scene.Destroy(g);
  EXPECT_TRUE(scene.FindByName("A"));  // destruction waits for the end of the frame
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate",
                                           "p.OnDisable", "p.OnEnable", "p.Update", "p.LateUpdate", "p.OnDisable",
                                           "p.OnDestroy"}));
  EXPECT_EQ(scene.FindByName("A"), nullptr);
}

TEST_F(SceneTest, InactiveParentDefersCreationUntilActivated) {
  GameObject* parent = scene.CreateObject("P");
  parent->SetActive(false);
  GameObject* child = scene.CreateObject("C", parent);
  child->AddBehaviour<Probe>();
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(SceneTest, WeakReferenceReadsEmptyAfterDestructionAndMemoryReuseIsDetected) {
  GameObject* g = scene.CreateObject("A");
  Probe* p = g->AddBehaviour<Probe>();
  Ref<GameObject> rg(g);
  Ref<Probe> rp(p);
  scene.Destroy(g);
  EXPECT_TRUE(rg);
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rp);
  // New objects may well be made in the old one's memory; the old reference stays empty.
  std::vector<GameObject*> made;
  for (int i = 0; i < 8; ++i) made.push_back(scene.CreateObject("B"));
  EXPECT_FALSE(rg);
  EXPECT_EQ(rg.get(), nullptr);
  for (auto* h : made) EXPECT_TRUE(Ref<GameObject>(h));
}

TEST_F(SceneTest, WorldTransformFollowsParent) {
  GameObject* p = scene.CreateObject("P");
  p->SetLocalPosition({100, 50, 0});
  p->SetLocalRotation(90);
  p->SetLocalScale({2, 2, 1});
  GameObject* c = scene.CreateObject("C", p);
  c->SetLocalPosition({10, 0, -1});
  Vec3 w = c->position();
  EXPECT_NEAR(w.x, 100, 1e-3);
  EXPECT_NEAR(w.y, 70, 1e-3);
  EXPECT_NEAR(w.z, -1, 1e-3);
  c->SetPosition({0, 0, 0});
  EXPECT_NEAR(c->position().x, 0, 1e-3);
  EXPECT_NEAR(c->position().y, 0, 1e-3);
}

TEST_F(SceneTest, FindByTagNameAndBehaviourSkipInactiveUnlessAsked) {
  GameObject* a = scene.CreateObject("A");
  GameObject* b = scene.CreateObject("B", a);
  b->SetTag("MainCamera");
  b->AddBehaviour<Probe>();
  b->SetActive(false);
  EXPECT_EQ(scene.FindWithTag("MainCamera"), nullptr);
  EXPECT_EQ(scene.FindBehaviour<Probe>(), nullptr);
  EXPECT_NE(scene.FindBehaviour<Probe>(true), nullptr);
  EXPECT_EQ(scene.Find("/A/B"), b);
  EXPECT_EQ(scene.FindByName("B", true), b);
}

// The scene counts who carries each tag, so a search for a tag no one has skips the walk;
// the count must follow every retag and destruction or a tagged object goes unfound.
TEST_F(SceneTest, FindWithTagFollowsRetagsAndDestruction) {
  GameObject* a = scene.CreateObject("A");
  GameObject* b = scene.CreateObject("B", a);
  GameObject* c = scene.CreateObject("C", b);
  EXPECT_EQ(scene.FindWithTag("Ground"), nullptr);
  c->SetTag("Ground");
  b->SetTag("Ground");
  EXPECT_EQ(scene.FindWithTag("Ground"), b);  // the first in walk order
  b->SetTag("Sky");
  EXPECT_EQ(scene.FindWithTag("Ground"), c);
  EXPECT_EQ(scene.FindWithTag("Sky"), b);
  scene.DestroyImmediate(c);
  EXPECT_EQ(scene.FindWithTag("Ground"), nullptr);
  a->SetTag("Ground");
  EXPECT_EQ(scene.FindWithTag("Ground"), a);
  scene.DestroyImmediate(a);  // takes the tagged child along
  EXPECT_EQ(scene.FindWithTag("Ground"), nullptr);
  EXPECT_EQ(scene.FindWithTag("Sky"), nullptr);
  GameObject* d = scene.CreateObject("D");
  d->SetTag("Sky");
  EXPECT_EQ(scene.FindWithTag("Sky"), d);
}

namespace {
// A behaviour of a kind the scene keeps a list of; some switch another one on or off from
// their callbacks, as game code does.
class Listed : public Behaviour {
 public:
  Listed() : Behaviour(BehaviourKind::Renderer) {}
  Ref<Listed> toggles;
  void OnEnable() override {
    if (Listed* t = toggles.get()) t->SetEnabled(!t->enabled());
  }
};

// What a walk of the tree finds: every enabled Listed in an active subtree, in walk order.
std::vector<Behaviour*> Walked(const Scene& scene) {
  std::vector<Behaviour*> out;
  for (Listed* l : scene.FindBehaviours<Listed>())
    if (l->isActiveAndEnabled()) out.push_back(l);
  return out;
}
}  // namespace

// The kept list must equal a fresh walk after any mix of creation, activation, enabling,
// re-parenting, destruction and loads, including callbacks that enable others mid-change.
TEST_F(SceneTest, KeptListOfAKindMatchesAWalkOfTheTreeThroughEveryChange) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Scene s;
    Scene::Scope scope(&s);
    TestDraws next(seed);
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Listed>> listed;
    const auto pickObject = [&]() -> GameObject* {
      for (int tries = 0; tries < 4 && !objects.empty(); ++tries)
        if (GameObject* g = objects[next(static_cast<uint32_t>(objects.size()))].get()) return g;
      return nullptr;
    };
    const auto pickListed = [&]() -> Listed* {
      for (int tries = 0; tries < 4 && !listed.empty(); ++tries)
        if (Listed* l = listed[next(static_cast<uint32_t>(listed.size()))].get()) return l;
      return nullptr;
    };
    for (int step = 0; step < 600; ++step) {
      GameObject* g = pickObject();
      switch (next(9)) {
        case 0:
        case 1: objects.emplace_back(s.CreateObject("o", next(3) ? g : nullptr)); break;
        case 2:
          if (g) {
            Listed* l = g->AddBehaviour<Listed>();
            if (next(4) == 0) l->toggles = Ref<Listed>(pickListed());
            listed.emplace_back(l);
          }
          break;
        case 3:
          if (g) g->SetActive(!g->activeSelf());
          break;
        case 4:
          if (Listed* l = pickListed()) l->SetEnabled(!l->enabled());
          break;
        case 5:
          if (g) g->SetParent(next(4) ? pickObject() : nullptr, next(2) == 0);
          break;
        case 6:
          if (g) next(2) ? s.Destroy(g) : s.DestroyImmediate(g);
          break;
        case 7: {  // a load: behaviours wait, then wake together
          s.BeginLoad();
          GameObject* root = s.CreateObject("loaded", g);
          for (int i = 0; i < 3; ++i) listed.emplace_back(s.CreateObject("c", root)->AddBehaviour<Listed>());
          objects.emplace_back(root);
          s.EndLoad({root});
          break;
        }
        default: eng::RunFrame(s, 1 / 60.0); break;
      }
      ASSERT_EQ(s.Enabled(BehaviourKind::Renderer), Walked(s)) << "after step " << step;
    }
  }
}

namespace {
float ChainRotation(const GameObject* g) { return g->localRotation() + (g->parent() ? ChainRotation(g->parent()) : 0.0f); }
Vec3 ChainScale(const GameObject* g) {
  if (!g->parent()) return g->localScale();
  const Vec3 p = ChainScale(g->parent()), l = g->localScale();
  return {p.x * l.x, p.y * l.y, p.z * l.z};
}
bool Same(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// The cached world transform must be bit for bit what the chain gives, whichever object of
// the tree was moved, turned, scaled or re-parented last, and whatever was asked in between.
TEST_F(SceneTest, CachedWorldTransformIsExactlyTheChainsAfterAnyChange) {
  std::vector<GameObject*> objects{scene.CreateObject("root")};
  TestDraws next(7);
  const auto value = [&] { return static_cast<float>(next(2001)) / 10.0f - 100.0f; };
  for (int step = 0; step < 2000; ++step) {
    GameObject* g = objects[next(static_cast<uint32_t>(objects.size()))];
    switch (next(7)) {
      case 0: objects.push_back(scene.CreateObject("o", next(4) ? g : nullptr)); break;
      case 1: g->SetLocalPosition({value(), value(), value() / 10}); break;
      case 2: g->SetLocalRotation(value() * 3); break;
      case 3: g->SetLocalScale({value() / 50, value() / 50, 1}); break;
      case 4: g->SetParent(objects[next(static_cast<uint32_t>(objects.size()))], next(2) == 0); break;
      case 5: g->SetPosition({value(), value(), 0}); break;
      default: g->SetRotation(value()); break;
    }
    // Ask about a few objects (caching them), leave the rest stale.
    for (int k = 0; k < 3; ++k) {
      const GameObject* q = objects[next(static_cast<uint32_t>(objects.size()))];
      ASSERT_TRUE(Same(q->position(), ChainPoint(q->parent(), q->localPosition()))) << "step " << step;
      ASSERT_EQ(q->rotation(), ChainRotation(q)) << "step " << step;
      ASSERT_TRUE(Same(q->lossyScale(), ChainScale(q))) << "step " << step;
      const Vec3 probe{1.5f, -2.25f, 0.5f};
      ASSERT_TRUE(Same(q->TransformPoint(probe), ChainPoint(q, probe))) << "step " << step;
    }
  }
}

namespace {
// Active as the parent chain says: this object and every one above it switched on, the top a
// root of the scene (not a template), and nothing destroyed.
bool ChainActive(const Scene& scene, const GameObject* g) {
  if (g->IsDestroyed()) return false;
  const GameObject* top = g;
  for (; top; top = top->parent()) {
    if (!top->activeSelf()) return false;
    if (!top->parent()) break;
  }
  const auto& roots = scene.roots();
  return std::find(roots.begin(), roots.end(), top) != roots.end();
}

// Switches another object on or off from its callbacks, and checks, while the change is
// half done, that its own object's flag already says what the chain says.
class Switcher : public Behaviour {
 public:
  Ref<GameObject> other;
  int* wrong = nullptr;
  void OnEnable() override { Touch(); }
  void OnDisable() override { Touch(); }
  void Touch() {
    if (ChainActive(*scene(), gameObject()) != gameObject()->activeInHierarchy()) ++*wrong;
    static int depth = 0;  // two switchers can set each other off for ever: go two deep
    if (depth >= 2) return;
    ++depth;
    if (GameObject* o = other.get()) o->SetActive(!o->activeSelf());
    --depth;
  }
};
}  // namespace

// The kept flag must be what a walk up the parents gives after any mix of activation (with
// and without callbacks), re-parenting, templates, destruction and loads, and also inside
// the callbacks that run while one of those is under way.
TEST_F(SceneTest, ActiveInHierarchyMatchesAWalkUpTheParentsThroughEveryChange) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Scene s;
    Scene::Scope scope(&s);
    TestDraws next(seed);
    int wrong = 0;
    std::vector<Ref<GameObject>> objects;
    std::vector<GameObject*> templates;
    const auto pick = [&]() -> GameObject* {
      for (int tries = 0; tries < 4 && !objects.empty(); ++tries)
        if (GameObject* g = objects[next(static_cast<uint32_t>(objects.size()))].get()) return g;
      return nullptr;
    };
    const auto isTemplate = [&](GameObject* g) {
      return std::find(templates.begin(), templates.end(), g) != templates.end();
    };
    for (int step = 0; step < 800; ++step) {
      GameObject* g = pick();
      switch (next(11)) {
        case 0:
        case 1: objects.emplace_back(s.CreateObject("o", next(4) ? g : nullptr)); break;
        case 2:
          if (g) {
            auto* w = g->AddBehaviour<Switcher>();
            w->wrong = &wrong;
            w->other = Ref<GameObject>(next(2) ? pick() : nullptr);
          }
          break;
        case 3:
          if (g) g->SetActive(!g->activeSelf());
          break;
        case 4:
          if (g) g->SetActiveSilently(!g->activeSelf());
          break;
        case 5:  // a template root keeps its mark wherever it goes: move only the others
          if (g && !isTemplate(g)) g->SetParent(next(4) ? pick() : nullptr, next(2) == 0);
          break;
        case 6:
          if (g && !isTemplate(g) && next(3) == 0) {
            s.MarkTemplate(g);
            templates.push_back(g);
          }
          break;
        case 7:
          if (g) next(2) ? s.Destroy(g) : s.DestroyImmediate(g);
          break;
        case 8: {  // a load: the tree is built silently, then wakes
          s.BeginLoad();
          GameObject* root = s.CreateObject("loaded", g);
          GameObject* c = s.CreateObject("c", root);
          c->SetActiveSilently(next(2) == 0);
          objects.emplace_back(s.CreateObject("cc", c));
          objects.emplace_back(root);
          s.EndLoad({root});
          break;
        }
        default: eng::RunFrame(s, 1 / 60.0); break;
      }
      // Destroyed templates are gone at the next purge: forget those no longer alive.
      std::erase_if(templates, [&](GameObject* t) {
        return std::none_of(objects.begin(), objects.end(), [&](const Ref<GameObject>& r) { return r.get() == t; });
      });
      for (auto& r : objects) {
        if (GameObject* o = r.get()) {
          ASSERT_EQ(o->activeInHierarchy(), ChainActive(s, o)) << "after step " << step;
        }
      }
      ASSERT_EQ(wrong, 0) << "inside a callback, by step " << step;
    }
  }
}

namespace {
// Behaviours with and without their own Update and LateUpdate, in several execution orders.
struct Calls : Behaviour {
  std::vector<std::string>* log = nullptr;
  std::string id;
  int order = 0;
  bool started = false;
  int ExecutionOrder() const override { return order; }
  void Start() override {
    started = true;
    log->push_back(id + ".Start");
  }
};
struct UpdateOnly : Calls {
  void Update() override { log->push_back(id + ".Update"); }
};
struct LateOnly : Calls {
  void LateUpdate() override { log->push_back(id + ".Late"); }
};
struct BothPhases : UpdateOnly {
  void LateUpdate() override { log->push_back(id + ".Late"); }
};
}  // namespace

// The frame calls only the behaviours that have something to do in a phase; what it calls,
// and in which order, must be what calling every behaviour in update order would do.
TEST_F(SceneTest, FramePhasesCallWhatAWalkOfEveryBehaviourWouldCall) {
  std::vector<std::string> calls;
  TestDraws next(11);
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Calls>> behaviours;
  const auto pick = [&]() -> GameObject* {
    for (int tries = 0; tries < 4 && !objects.empty(); ++tries)
      if (GameObject* g = objects[next(static_cast<uint32_t>(objects.size()))].get()) return g;
    return nullptr;
  };
  int made = 0;
  for (int step = 0; step < 1500; ++step) {
    GameObject* g = pick();
    switch (next(10)) {
      case 0:
      case 1: objects.emplace_back(scene.CreateObject("o", next(3) ? g : nullptr)); break;
      case 2:
      case 3:
        if (g) {
          Calls* c = nullptr;
          switch (next(4)) {
            case 0: c = g->AddBehaviour<Calls>(); break;
            case 1: c = g->AddBehaviour<UpdateOnly>(); break;
            case 2: c = g->AddBehaviour<LateOnly>(); break;
            default: c = g->AddBehaviour<BothPhases>(); break;
          }
          c->log = &calls;
          c->id = std::to_string(made++);
          c->order = static_cast<int>(next(3)) - 1;
          behaviours.emplace_back(c);
        }
        break;
      case 4:
        if (g) g->SetActive(!g->activeSelf());
        break;
      case 5:
        if (!behaviours.empty())
          if (Calls* c = behaviours[next(static_cast<uint32_t>(behaviours.size()))].get()) c->SetEnabled(!c->enabled());
        break;
      case 6:
        if (g) g->SetParent(next(3) ? pick() : nullptr);
        break;
      case 7:
        if (g) next(2) ? scene.Destroy(g) : scene.DestroyImmediate(g);
        break;
      default: {
        // What calling every behaviour in update order gives (no callback here changes anything).
        std::vector<std::string> expected;
        std::vector<Calls*> started;
        for (Behaviour* b : scene.UpdateOrder()) {
          auto* c = static_cast<Calls*>(b);
          if (!c->isActiveAndEnabled()) continue;
          if (!c->started) expected.push_back(c->id + ".Start");
          if (dynamic_cast<UpdateOnly*>(c)) expected.push_back(c->id + ".Update");
          started.push_back(c);
        }
        for (Behaviour* b : scene.UpdateOrder()) {
          auto* c = static_cast<Calls*>(b);
          const bool willHaveStarted = c->started || std::find(started.begin(), started.end(), c) != started.end();
          if (willHaveStarted && c->isActiveAndEnabled() && (dynamic_cast<LateOnly*>(c) || dynamic_cast<BothPhases*>(c)))
            expected.push_back(c->id + ".Late");
        }
        calls.clear();
        eng::RunFrame(scene, 1 / 60.0);
        ASSERT_EQ(calls, expected) << "frame at step " << step;
      }
    }
  }
}

// Children keep their order through any mix of removals (destroyed together in one frame,
// moved away one by one, moved back) and the order, count and lookups read as a plain list.
TEST_F(SceneTest, ChildrenKeepTheirOrderThroughRemovalsAndMoves) {
  GameObject* parent = scene.CreateObject("parent");
  GameObject* other = scene.CreateObject("other");
  std::vector<GameObject*> expected, movedAway;
  for (int i = 0; i < 40; ++i) expected.push_back(scene.CreateObject("c" + std::to_string(i), parent));
  auto names = [](const GameObject* g) {
    std::string out;
    for (const GameObject* c : g->children()) out += c->name() + " ";
    return out;
  };
  auto namesOf = [](const std::vector<GameObject*>& list) {
    std::string out;
    for (const GameObject* c : list) out += c->name() + " ";
    return out;
  };
  struct Step {
    const char* what;
    std::vector<int> picked;  // indices into the current expected list
    bool destroy;             // else moved to `other`
  } steps[] = {
      {"every third destroyed together", {0, 3, 6, 9, 12, 15, 18, 21, 24}, true},
      {"the last and the first moved away", {30, 0}, false},
      {"a run from the middle destroyed", {10, 11, 12, 13, 14}, true},
      {"all but two moved away", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    std::vector<GameObject*> picked;
    for (int i : step.picked) picked.push_back(expected[static_cast<size_t>(i)]);
    for (GameObject* g : picked) {
      if (step.destroy)
        scene.Destroy(g);
      else
        g->SetParent(other), movedAway.push_back(g);
    }
    scene.EndOfFrame();
    for (GameObject* g : picked) expected.erase(std::find(expected.begin(), expected.end(), g));
    EXPECT_EQ(names(parent), namesOf(expected));
    ASSERT_EQ(parent->childCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(parent->GetChild(i), expected[i]);
    EXPECT_EQ(parent->FindChild(expected.back()->name()), expected.back());
  }
  EXPECT_EQ(names(other), namesOf(movedAway));
  // Moved back, one goes to the end; the ones moved away keep their order.
  GameObject* back = movedAway[1];
  back->SetParent(parent);
  expected.push_back(back);
  movedAway.erase(movedAway.begin() + 1);
  EXPECT_EQ(names(parent), namesOf(expected));
  EXPECT_EQ(names(other), namesOf(movedAway));
  scene.Destroy(parent);
  scene.EndOfFrame();
  EXPECT_EQ(names(other), namesOf(movedAway));
}
