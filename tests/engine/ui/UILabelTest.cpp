/*
 * Checks how a label measures, draws and loads. Most of the drawing tests set up a label, run a
 * frame, have the scene renderer fill a draw list and then compare the vertices, whose order is
 * also the order of drawing. For that the fixture lends its texture store to the scene's UI assets
 * and takes it back before the store is destroyed. The scene file test needs no fixture and goes
 * through the loader with scenes of its own.
 */
#include "UITestScene.h"

#include <nlohmann/json.hpp>

#include "engine/assets/EngineTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/UIAssets.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"

using namespace eng;

namespace {
struct UILabelTest : UITestScene {
  TextureStore store;
  void SetUp() override {
    UITestScene::SetUp();
    UIAssets::Of(scene).SetTextures(&store);
  }
  void TearDown() override {
    UIAssets::Of(scene).SetTextures(nullptr);  // its fonts go before the store
    UITestScene::TearDown();
  }
  UILabel* Label(const std::string& text) {
    auto* l = scene.CreateObject("Label", root)->AddBehaviour<UILabel>();
    l->fontSize = 20;
    l->SetText(text);
    return l;
  }
};
}  // namespace

TEST_F(UILabelTest, MarkupTakesNoRoomAndLineBreaksStack) {
  UILabel* plain = Label("Tip: Red");
  UILabel* marked = Label("Tip: [FF0000]Red[-]");
  UILabel* two = Label("Tip:\nRed");
  const Vec2 p = plain->PrintedSize(), m = marked->PrintedSize(), t = two->PrintedSize();
  ASSERT_GT(p.x, 0);
  // Tags are taken out before measuring, so the sizes must be equal and not just close.
  EXPECT_EQ(m, p);
  EXPECT_EQ(marked->ProcessedText(), "Tip: Red");
  EXPECT_LT(t.x, p.x);
  // Half a line more is enough to prove a second line without relying on the exact line spacing.
  EXPECT_GT(t.y, p.y * 1.5f);
  // The widget's size follows the text.
  plain->SetText("Tip: Red, Green");
  EXPECT_GT(plain->size.x, p.x);
}

TEST_F(UILabelTest, PivotOffsetRunsFromThePivotToTheTopLeft) {
  UILabel* l = Label("x");
  // The offset is (-x, 1 - y) in shares of the widget's size: a pivot at (1, 0), the bottom right,
  // gives (-1, 1).
  struct Case {
    Vec2 pivot, offset;
  } cases[] = {{{0, 1}, {0, 0}}, {{0.5f, 0.5f}, {-0.5f, 0.5f}}, {{1, 0}, {-1, 1}}};
  for (const Case& c : cases) {
    l->pivot = c.pivot;
    EXPECT_EQ(l->PivotOffset(), c.offset);
  }
}

TEST_F(UILabelTest, ShadowDrawsBehindInItsOwnColourFadedWithTheText) {
  UILabel* l = Label("[00FF00]Hi[-]");
  l->effect = UILabel::Effect::Shadow;
  l->effectColor = {0, 0, 0, 1};
  l->alpha = 0.5f;
  Frame();
  DrawList list;
  SceneRenderer::Build(scene, store, scene.screenSize(), list);
  const auto& v = list.Vertices();
  // A glyph is a quad of four vertices, so two glyphs drawn twice make 16. The shadow's eight come
  // first so that the text covers them, which makes v[0] and v[8] the same corner of the same
  // glyph.
  ASSERT_EQ(v.size(), 16u);  // two glyphs, each shadowed
  // The colour tag does not reach the shadow, but the label's alpha does: 1 * 0.5 = 0.5.
  EXPECT_EQ(v[0].color, (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(v[8].color, (Color{0, 1, 0, 0.5f}));
  EXPECT_FLOAT_EQ(v[0].pos.x, v[8].pos.x + 1);  // one unit right and down
  EXPECT_FLOAT_EQ(v[0].pos.y, v[8].pos.y - 1);
}

TEST(UISceneFile, WidgetsLoadByNameAndBadValuesAreRefused) {
  // The loader looks behaviours up by their type name, so the types are registered before it runs.
  RegisterEngineTypes();
  Scene scene;
  std::string err;
  ASSERT_TRUE(SceneLoader::LoadJson(scene, nlohmann::json::parse(R"({"objects": [
    {"name": "Slider", "layer": "UI", "behaviours": [
      {"type": "UISprite", "spriteName": "bar", "spriteType": "Sliced", "borderLeft": 4, "size": [200, 20]},
      {"type": "UICollider"},
      {"type": "UISlider", "numberOfSteps": 3, "value": 0.4, "foreground": "/Slider/Fill", "thumb": "/Slider/Thumb"}],
     "children": [
      {"name": "Fill", "behaviours": [{"type": "UISprite", "spriteType": "Filled"}]},
      {"name": "Thumb"}]}]})"), "ui.json", err)) << err;
  auto* slider = scene.Find("/Slider")->GetBehaviour<UISlider>();
  ASSERT_TRUE(slider);
  // Three steps give the stops 0, 0.5 and 1, and 0.4 is nearest to 0.5.
  EXPECT_EQ(slider->value, 0.5f);  // snapped on waking
  // The slider refers to its own child by path, and this can be resolved only once the children
  // exist.
  EXPECT_TRUE(slider->foreground);

  Scene other;
  EXPECT_FALSE(SceneLoader::LoadJson(other, nlohmann::json::parse(R"({"objects": [
    {"name": "L", "behaviours": [{"type": "UILabel", "alignment": "Middle"}]}]})"), "ui.json", err));
  // The message has to name both the file and the field, so that the bad value can be found.
  EXPECT_NE(err.find("ui.json"), std::string::npos) << err;
  EXPECT_NE(err.find("alignment"), std::string::npos) << err;
}

TEST_F(UILabelTest, ALabelKeepsToItsWidthAndLiftsColoursTooDarkForItsBackground) {
  const Color panel{0.17f, 0.2f, 0.26f, 1};
  UILabel* l = Label("[0000FF]BLUE[-] + [FFFFFF]WHITE[-] + [FF0000]RED[-]");
  // Measured before maxWidth is set, so half of it is sure to be a limit the text exceeds.
  const float natural = l->PrintedSize().x;
  l->maxWidth = natural / 2;
  l->legibleOn = panel;
  EXPECT_FLOAT_EQ(l->PrintedSize().x, natural / 2);
  Frame();
  DrawList list;
  SceneRenderer::Build(scene, store, scene.screenSize(), list);
  const auto& v = list.Vertices();
  ASSERT_FALSE(v.empty());
  // Starts from a real vertex and not from 0, which may lie outside the text and would widen the
  // range.
  float left = v[0].pos.x, right = v[0].pos.x;
  bool sawWhite = false;
  for (const Vertex& x : v) {
    left = std::min(left, x.pos.x);
    right = std::max(right, x.pos.x);
    // A colour that comes back unchanged is legible already, so the test needs no contrast limit
    // of its own.
    EXPECT_EQ(LegibleAgainst(x.color, panel), x.color) << "a colour drawn too dark for the panel";
    sawWhite = sawWhite || x.color == Color{1, 1, 1, 1};
  }
  EXPECT_TRUE(sawWhite) << "colours that read already are left alone";
  // PrintedSize could report the limit while the glyphs run past it, so the drawn width is checked
  // too, with one unit of slack.
  EXPECT_LE(right - left, natural / 2 + 1);
}

// A label lays its text out once and redraws that layout: after every kind of change it
// must draw exactly what a label made afresh with the same settings draws.
TEST_F(UILabelTest, AKeptLayoutDrawsAsAFreshLabelAfterEveryChange) {
  using Change = std::function<void(UILabel*)>;
  // The changes add up: each one is applied with all those above it still in force, so their order
  // matters. Some go through SetText and others write a field directly, and the kept layout has to
  // notice both.
  const std::vector<std::pair<const char*, Change>> changes = {
      {"first draw", [](UILabel*) {}},
      {"fading", [](UILabel* l) { l->alpha = 0.4f; }},
      {"new text", [](UILabel* l) { l->SetText("[FF8000]Score[-] 120"); }},
      {"text set directly", [](UILabel* l) { l->text = "[FF8000]Score[-] 1,240"; }},
      {"tinted", [](UILabel* l) { l->color = {0.2f, 0.9f, 0.5f, 0.8f}; }},
      {"outlined", [](UILabel* l) { l->effect = UILabel::Effect::Outline; }},
      {"outline colour", [](UILabel* l) { l->effectColor = {0.3f, 0, 0.6f, 0.5f}; }},
      {"shadowed", [](UILabel* l) { l->effect = UILabel::Effect::Shadow; }},
      {"legible on a panel", [](UILabel* l) { l->legibleOn = {0.9f, 0.9f, 0.8f, 1}; }},
      {"markup off", [](UILabel* l) { l->markup = false; }},
      {"left aligned", [](UILabel* l) { l->alignment = UILabel::Alignment::Left; }},
      {"bigger", [](UILabel* l) { l->fontSize = 31; }},
      {"bold", [](UILabel* l) { l->bold = true; }},
      {"narrowed", [](UILabel* l) { l->maxWidth = 60; }},
  };
  UILabel* kept = Label("[00FF00]Hi[-] there");
  // Draws one label with the other switched off, so that the vertices are those of that label
  // alone. The return type is deduced as a value, so the caller gets a copy that outlives the
  // local list.
  const auto drawnAlone = [&](UILabel* only, UILabel* other) {
    if (other) other->gameObject()->SetActive(false);
    only->gameObject()->SetActive(true);
    Frame();
    DrawList list;
    SceneRenderer::Build(scene, store, scene.screenSize(), list);
    return list.Vertices();
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(changes[i].first);
    changes[i].second(kept);
    UILabel* fresh = Label("[00FF00]Hi[-] there");
    // The fresh label replays every change so far while the kept one got just the newest. Both now
    // have the same settings, but only the kept one has been drawn before.
    for (size_t k = 0; k <= i; ++k) changes[k].second(fresh);
    const std::vector<Vertex> a = drawnAlone(kept, fresh), b = drawnAlone(fresh, kept);
    ASSERT_FALSE(a.empty());
    // Has to stop the test on a mismatch, as the loop below indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (size_t v = 0; v < a.size(); ++v) {
      EXPECT_EQ(a[v].pos, b[v].pos) << v;
      EXPECT_EQ(a[v].uv, b[v].uv) << v;
      EXPECT_EQ(a[v].color, b[v].color) << v;
    }
    // The fresh label goes at once, so that labels do not pile up over the passes. The kept one
    // was switched off by the second drawing and is needed again.
    scene.DestroyImmediate(fresh->gameObject());
    kept->gameObject()->SetActive(true);
  }
}
