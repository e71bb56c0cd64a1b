#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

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
  scene.StepFrame(1 / 60.0);
  g->SetActive(false);
  g->SetActive(true);
  scene.Destroy(g);
  EXPECT_TRUE(scene.FindByName("A"));  // destruction waits for the end of the frame
  scene.StepFrame(1 / 60.0);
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
  scene.StepFrame(1 / 60.0);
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
  scene.StepFrame(1 / 60.0);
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
