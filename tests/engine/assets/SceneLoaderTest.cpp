#include <gtest/gtest.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/assets/SceneLoader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Sequence.h"
#include "tests/support/TempPath.h"

using namespace eng;
using nlohmann::json;

namespace {
class Mover : public Behaviour {
 public:
  float speed = 1;
  int hits = 0;
  std::string label;
  Vec3 target;
  Color tint;
  std::vector<float> steps;
  Ref<GameObject> buddy;
  Ref<Mover> leader;
  enum class Mode { Walk, Run } mode = Mode::Walk;
  // Ties each JSON key to a member. A key missing from this table is refused as an unknown field,
  // and a number outside its range is refused rather than clamped. Keys left out of the data keep
  // the member's default.
  static void Describe(FieldTable& f) {
    f.Float("speed", &Mover::speed, {0, 100});
    f.Int("hits", &Mover::hits, {0, 10});
    f.String("label", &Mover::label);
    f.Vec3("target", &Mover::target, kPositionRange);
    f.Color("tint", &Mover::tint);
    f.Floats("steps", &Mover::steps, {0, 10});
    f.Object("buddy", &Mover::buddy);
    // The data holds the path of an object, and the loader looks for a Mover on it. An object
    // without one is a fault, just as a path that leads nowhere is.
    f.Behaviour("leader", &Mover::leader, "Mover");
    // The names follow the order of the enumerators, so both lists must change together.
    f.Enum("mode", &Mover::mode, {"Walk", "Run"});
  }
};

struct LoaderTest : ::testing::Test {
  Scene scene;
  void SetUp() override {
    TypeRegistry::Register<Mover>("Mover");
    scene.MakeCurrent();
  }
  // Needs an empty scene before the call, because it expects a count of 0 afterwards. The text
  // must be well-formed JSON: json::parse throws on broken syntax before the loader sees it.
  std::string LoadError(const char* text) {
    std::string err;
    EXPECT_FALSE(SceneLoader::LoadJson(scene, json::parse(text), "data/test.json", err));
    EXPECT_EQ(scene.ObjectCount(), 0u) << "a refused load must leave nothing behind";
    return err;
  }
};
}  // namespace

TEST_F(LoaderTest, LoadsFieldsAndResolvesReferences) {
  std::string err;
  ASSERT_TRUE(SceneLoader::LoadJson(scene, json::parse(R"({
    "objects": [{"name": "Root", "position": [1, 2, 3], "children": [
      {"name": "A", "behaviours": [{"type": "Mover", "speed": 2.5, "hits": 3, "label": "x", "target": [4, 5],
        "tint": "#ff000080", "steps": [1, 2], "buddy": "../B", "leader": "/Root/B", "mode": "Run"}]},
      {"name": "B", "active": false, "behaviours": [{"type": "Mover"}]}]}]})"),
                                    "data/test.json", err))
      << err;
  auto* a = scene.Find("/Root/A")->GetBehaviour<Mover>();
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->hits, 3);
  // The data gives two numbers, [4, 5], and z stays 0.
  EXPECT_EQ(a->target, Vec3(4, 5, 0));
  // The last two hex digits of #ff000080 are the alpha: 80 is 128, so about 0.502.
  EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(a->steps.size(), 2u);
  // "../B" climbs from A to Root and goes down to B. It resolves although B comes after A in the
  // data and is inactive.
  EXPECT_EQ(a->buddy.get(), scene.Find("/Root/B"));
  EXPECT_EQ(a->leader.get(), scene.Find("/Root/B")->GetBehaviour<Mover>());
  EXPECT_EQ(a->mode, Mover::Mode::Run);
}

TEST_F(LoaderTest, RefusesBadDataNamingFileAndPlace) {
  // A message gives the file, then the path into the JSON with indices from 0, then the fault. For
  // steps [1, 11] the path ends in /steps/1, because the second element is the one above 10.
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "speed": "fast"}]}]})",
       "data/test.json: /objects/0/behaviours/0/speed: expected a number, got a string"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "sped": 1}]}]})",
       "data/test.json: /objects/0/behaviours/0/sped: unknown field of Mover"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mystery"}]}]})",
       "data/test.json: /objects/0/behaviours/0/type: unknown behaviour type \"Mystery\""},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "buddy": "/Nowhere"}]}]})",
       "data/test.json: /objects/0/behaviours/0/buddy: no object at \"/Nowhere\""},
      {R"({"objects": [{"name": "A", "children": [{"name": "B"}], "behaviours": [{"type": "Mover", "leader": "./B"}]}]})",
       "data/test.json: /objects/0/behaviours/0/leader: the object at \"./B\" has no Mover"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "mode": "Fly"}]}]})",
       "data/test.json: /objects/0/behaviours/0/mode: expected one of \"Walk\", \"Run\", got \"Fly\""},
      {R"({"objects": [{"nme": "A"}]})", "data/test.json: /objects/0/nme: unknown key"},
      {R"({"objects": [{"name": "A", "parent": "/Nowhere"}]})", "data/test.json: /objects/0/parent: no object at \"/Nowhere\""},
      {R"({"objects": [{"name": "A", "parent": "B"}]})", "data/test.json: /objects/0/parent: expected the absolute path"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "parent": "/C"}]}, {"name": "C"}]})",
       "data/test.json: /objects/0/children/0/parent: only a top object may name its parent"},
      // Numbers beyond what a designer could mean, or beyond what a float holds.
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "speed": 1e39}]}]})",
       "data/test.json: /objects/0/behaviours/0/speed: 1e+39 is out of range (expected from 0 to 100)"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "speed": -0.5}]}]})",
       "data/test.json: /objects/0/behaviours/0/speed: -0.5 is out of range (expected from 0 to 100)"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "hits": 2147483648}]}]})",
       "data/test.json: /objects/0/behaviours/0/hits: 2147483648 is out of range (expected from 0 to 10)"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "hits": 1.5}]}]})",
       "data/test.json: /objects/0/behaviours/0/hits: expected a whole number, got a fraction"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "target": [0, 1e308]}]}]})",
       "data/test.json: /objects/0/behaviours/0/target/1: 1e+308 is out of range (expected from -100000 to 100000)"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "steps": [1, 11]}]}]})",
       "data/test.json: /objects/0/behaviours/0/steps/1: 11 is out of range"},
      {R"({"objects": [{"name": "A", "behaviours": [{"type": "Mover", "tint": [2, 0, 0]}]}]})",
       "data/test.json: /objects/0/behaviours/0/tint/0: 2 is out of range (expected from 0 to 1)"},
      {R"({"objects": [{"name": "A", "position": [1e308, 0]}]})", "data/test.json: /objects/0/position/0: 1e+308 is out of range"},
      {R"({"objects": [{"name": "A", "scale": 1e30}]})", "data/test.json: /objects/0/scale: 1e+30 is out of range"},
      {R"({"objects": [{"name": "A", "rotation": -1e20}]})", "data/test.json: /objects/0/rotation: -1e+20 is out of range"},
      {R"({"objects": [{"name": "A", "layer": 4294967296}]})", "data/test.json: /objects/0/layer: 4294967296 is out of range"},
  };
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // message begins with the expected text. Some rows leave out the tail, such as the allowed
  // range. The second LoadError call runs only when the check fails, to print the whole message.
  for (auto& c : cases) EXPECT_EQ(LoadError(c.json).rfind(c.expected, 0), 0u) << LoadError(c.json);
}

TEST_F(LoaderTest, AFaultInAnIncludedFileNamesThatFileEvenWhenFoundAfterLoading) {
  // References resolve once every file is read; the fault must still name the file that holds it.
  const std::string dir = TestTempPath("loader").string();
  std::filesystem::create_directories(dir);
  const std::string sub = dir + "/loader_sub.json";
  FILE* f = fopen(sub.c_str(), "w");
  // "/Plain" is defined by the including file, so this reference cannot be judged from this file
  // alone. The object does exist there but has no Mover.
  fputs(R"({"objects": [{"name": "Panel", "behaviours": [{"type": "Mover", "leader": "/Plain"}]}]})", f);
  fclose(f);
  std::string err;
  // The main file is never written to disk. Its JSON is passed in directly, and its path tells the
  // loader where to find the include beside it.
  EXPECT_FALSE(SceneLoader::LoadJson(scene, json::parse(R"({"include": ["loader_sub.json"], "objects": [{"name": "Plain"}]})"),
                                     dir + "/loader_main.json", err));
  EXPECT_EQ(err.rfind(sub + ": /objects/0/behaviours/0/leader: the object at \"/Plain\" has no Mover", 0), 0u) << err;
  std::filesystem::remove_all(dir);
}

// An object renamed in one file that another file refers to: the fault names the file
// that asked (and where), and the file that now holds the nearest name.
TEST_F(LoaderTest, AReferenceToARenamedObjectNamesTheFileThatAskedAndTheOneThatRenamedIt) {
  const std::string dir = TestTempPath("loader-renamed").string();
  std::filesystem::create_directories(dir);
  const std::string ui = dir + "/ui_part.json";
  FILE* f = fopen(ui.c_str(), "w");
  fputs(R"({"objects": [{"name": "Hud", "children": [{"name": "ScoreTextRenamed"}, {"name": "Lives"}]}]})", f);
  fclose(f);
  struct Case {
    const char* asks;
    std::string expected;
  };
  const Case cases[] = {
      {"/Hud/ScoreText", "(nothing there is named \"ScoreText\"; the nearest name is \"ScoreTextRenamed\", in " + ui + ")"},
      {"/Hud/Wholly", "(nothing there is named \"Wholly\"; the objects there come from " + ui + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asks);
    std::string err;
    const std::string main = std::string(R"({"include": ["ui_part.json"], "objects": [{"name": "Asker", "behaviours": [{"type": "Mover", "buddy": ")") +
                             c.asks + R"("}]}]})";
    EXPECT_FALSE(SceneLoader::LoadJson(scene, json::parse(main), dir + "/play_part.json", err));
    EXPECT_EQ(err.rfind(dir + "/play_part.json: /objects/0/behaviours/0/buddy: no object at \"" + c.asks + "\"", 0), 0u) << err;
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(LoaderTest, ATopObjectHangsUnderTheParentItNamesEvenOneMadeLater) {
  std::string err;
  // Panel comes first and names a parent that the next entry makes, so parents can be looked up
  // only once all objects exist. Its buddy uses the path Panel has after the move, so references
  // have to resolve later still.
  ASSERT_TRUE(SceneLoader::LoadJson(scene, json::parse(R"({
    "objects": [
      {"name": "Panel", "parent": "/Root/Holder", "position": [5, 0],
       "behaviours": [{"type": "Mover", "buddy": "/Root/Holder/Panel/Knob"}], "children": [{"name": "Knob"}]},
      {"name": "Root", "position": [100, 0], "children": [{"name": "Holder"}]}
    ]})"), "data/test.json", err)) << err;
  GameObject* panel = scene.Find("/Root/Holder/Panel");
  ASSERT_TRUE(panel);
  // Root's 100, Holder's 0 and Panel's 5 add up to 105.
  EXPECT_FLOAT_EQ(panel->position().x, 105);  // its authored position is local to the new parent
  EXPECT_EQ(panel->GetBehaviour<Mover>()->buddy.get(), scene.Find("/Root/Holder/Panel/Knob"));
  EXPECT_EQ(scene.Find("/Panel"), nullptr);
}

// A later file may hang its objects under an object an earlier load made. Refused, it
// takes them away again; accepted, they get their creation call like every other object.
class Waker : public Behaviour {
 public:
  bool awoken = false;
  static void Describe(FieldTable&) {}
  void Awake() override { awoken = true; }
};

TEST_F(LoaderTest, ObjectsHungUnderAnEarlierLoadAreUndoneWhenRefusedAndWokenWhenAccepted) {
  TypeRegistry::Register<Waker>("Waker");
  std::string err;
  ASSERT_TRUE(SceneLoader::LoadJson(scene, json::parse(R"({"objects": [{"name": "UI Root"}]})"), "data/a.json", err))
      << err;
  // The count includes the object of the first load, which must survive. LoadError cannot serve
  // here because it expects an empty scene.
  const size_t before = scene.ObjectCount();
  // The parent and the child are valid and only the buddy path fails, so the loader has to take
  // Panel and Inner out from under an object that stays.
  EXPECT_FALSE(SceneLoader::LoadJson(scene, json::parse(R"({
    "objects": [{"name": "Panel", "parent": "/UI Root", "children": [{"name": "Inner"}],
                 "behaviours": [{"type": "Mover", "buddy": "/Nowhere"}]}]})"),
                                     "data/b.json", err));
  EXPECT_EQ(scene.Find("/UI Root/Panel"), nullptr) << "a refused load left its object behind";
  EXPECT_EQ(scene.ObjectCount(), before);

  // Uses the same name under the same parent as the refused load, so a leftover Panel could be
  // found in place of this one.
  ASSERT_TRUE(SceneLoader::LoadJson(scene, json::parse(R"({
    "objects": [{"name": "Panel", "parent": "/UI Root", "behaviours": [{"type": "Waker"}]}]})"),
                                    "data/c.json", err))
      << err;
  GameObject* panel = scene.Find("/UI Root/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->GetBehaviour<Waker>()->awoken);
}

TEST_F(LoaderTest, MalformedJsonFileNamesLineAndColumn) {
  const std::string path = TestTempPath("broken_scene.json").string();
  FILE* f = fopen(path.c_str(), "w");
  fputs("{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n", f);
  fclose(f);
  std::string err;
  EXPECT_FALSE(SceneLoader::LoadFile(scene, path, err));
  EXPECT_NE(err.find(path + ": line 3"), std::string::npos) << err;
}

TEST_F(LoaderTest, TemplateCopyIsDeepAndInternalReferencesPointIntoTheCopy) {
  std::string err;
  ASSERT_TRUE(SceneLoader::LoadJson(scene, json::parse(R"({
    "objects": [{"name": "World"}],
    "templates": [{"name": "Wolf", "behaviours": [{"type": "Mover", "speed": 7, "buddy": "./Shadow", "leader": "./Shadow"}],
                   "children": [{"name": "Shadow", "behaviours": [{"type": "Mover", "buddy": "/World"}]}]}]})"),
                                    "t.json", err))
      << err;
  GameObject* tmpl = scene.Find("/Wolf");
  ASSERT_TRUE(tmpl);
  // The data does not mark Wolf inactive; being a template is what keeps it out of play. Its copy
  // under World is active.
  EXPECT_FALSE(tmpl->activeInHierarchy());
  GameObject* copy = Instantiate(tmpl, scene.Find("/World"));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->activeInHierarchy());
  auto* m = copy->GetBehaviour<Mover>();
  EXPECT_FLOAT_EQ(m->speed, 7);
  // Compared with the copy's own child: a pointer copied unchanged would still lead to the
  // template's Shadow.
  EXPECT_EQ(m->buddy.get(), copy->FindChild("Shadow"));
  EXPECT_EQ(m->leader.get(), copy->FindChild("Shadow")->GetBehaviour<Mover>());
  // A reference that leaves the template keeps pointing at the original target.
  EXPECT_EQ(copy->FindChild("Shadow")->GetBehaviour<Mover>()->buddy.get(), scene.Find("/World"));
  // Changing the copy must leave the template at 7, or later copies would start with altered
  // values.
  m->speed = 1;
  EXPECT_FLOAT_EQ(tmpl->GetBehaviour<Mover>()->speed, 7);
}
