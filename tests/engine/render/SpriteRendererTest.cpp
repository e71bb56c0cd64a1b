#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureStore.h"

using namespace eng;

namespace {

// A 1280 x 720 screen whose camera sits at the origin with 1 world unit per pixel, so
// world (0, 0) lands on pixel (640, 360).
struct SpriteRendererTest : ::testing::Test {
  Scene scene;
  TextureStore textures;
  DrawList list;
  Camera* camera = nullptr;

  void SetUp() override {
    scene.MakeCurrent();
    scene.SetScreenSize({1280, 720});
    camera = scene.CreateObject("Camera")->AddBehaviour<Camera>();
    camera->orthographicSize = 360;
    std::vector<uint8_t> px(40 * 20 * 4, 255);
    textures.CreateFromPixels("box", 40, 20, px.data());
  }

  SpriteRenderer* MakeSprite(const std::string& name, Vec3 pos) {
    GameObject* g = scene.CreateObject(name);
    g->SetLocalPosition(pos);
    auto* s = g->AddBehaviour<SpriteRenderer>();
    s->image = "box";
    return s;
  }
  void Draw(SpriteRenderer* s) {
    RenderContext ctx{list, textures, *camera};
    s->Draw(ctx);
  }
  // Screen corners of a plain sprite's quad, going round from the image's bottom left.
  // The mesh is a grid stored row by row, bottom row first.
  std::vector<Vec2> Corners() const {
    const auto& v = list.Vertices();
    if (v.size() != 4) return {};
    return {v[0].pos, v[1].pos, v[3].pos, v[2].pos};
  }
};

void ExpectNear(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "vertex " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "vertex " << i;
  }
}

}  // namespace

TEST_F(SpriteRendererTest, CornersFollowPivotFlipRotationAndScale) {
  struct Case {
    const char* what;
    Vec2 pivot;
    bool flipX;
    float rotation;
    Vec3 scale;
    std::vector<Vec2> corners;  // bottom-left, bottom-right, top-right, top-left of the image
  } cases[] = {
      {"centred", {0.5f, 0.5f}, false, 0, {1, 1, 1}, {{620, 350}, {660, 350}, {660, 370}, {620, 370}}},
      {"pivot at the feet", {0.5f, 0}, false, 0, {1, 1, 1}, {{620, 360}, {660, 360}, {660, 380}, {620, 380}}},
      // Mirrored about the pivot: the image's left edge is drawn on the right.
      {"flipped", {0, 0}, true, 0, {1, 1, 1}, {{640, 360}, {600, 360}, {600, 380}, {640, 380}}},
      {"turned a quarter", {0, 0}, false, 90, {1, 1, 1}, {{640, 360}, {640, 400}, {620, 400}, {620, 360}}},
      {"scaled", {0.5f, 0.5f}, false, 0, {2, 0.5f, 1}, {{600, 355}, {680, 355}, {680, 365}, {600, 365}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.Clear();
    SpriteRenderer* s = MakeSprite(c.what, {0, 0, 0});
    s->pivot = c.pivot;
    s->flipX = c.flipX;
    s->gameObject()->SetLocalRotation(c.rotation);
    s->gameObject()->SetLocalScale(c.scale);
    Draw(s);
    ExpectNear(Corners(), c.corners);
    // Texture v runs top to bottom: the bottom corners take v = 1.
    EXPECT_EQ(list.Vertices()[0].uv, Vec2(0, 1));
    EXPECT_EQ(list.Vertices()[3].uv, Vec2(1, 0));
  }
}

TEST_F(SpriteRendererTest, SizeFromTexturePixelsOrCustomAndThroughACameraThatMoved) {
  SpriteRenderer* s = MakeSprite("S", {100, 50, 0});
  s->pixelsPerUnit = 2;  // the 40 x 20 image is 20 x 10 world units
  camera->gameObject()->SetLocalPosition({100, 0, -10});
  camera->orthographicSize = 180;  // 2 pixels per world unit
  Draw(s);
  ExpectNear(Corners(), {{620, 450}, {660, 450}, {660, 470}, {620, 470}});
  EXPECT_EQ(s->LocalSize(), Vec2(20, 10));
  list.Clear();
  s->SetSize({5, 5});
  Draw(s);
  ExpectNear(Corners(), {{635, 455}, {645, 455}, {645, 465}, {635, 465}});
}

TEST_F(SpriteRendererTest, TintOpacityAndBatching) {
  SpriteRenderer* a = MakeSprite("A", {0, 0, 0});
  SpriteRenderer* b = MakeSprite("B", {100, 0, 0});
  SpriteRenderer* c = MakeSprite("C", {200, 0, 0});
  a->color = {1, 0, 0, 0.5f};
  a->opacity = 0.5f;
  c->blend = AuthoredBlend::Additive;
  Draw(a);
  Draw(b);
  Draw(c);
  EXPECT_EQ(list.Vertices()[0].color, Color(1, 0, 0, 0.25f));
  // Same texture and blend: one command for the first two; additive needs its own.
  ASSERT_EQ(list.CommandCount(), 2u);
  EXPECT_EQ(list.Commands()[0].indexCount, 12u);
  EXPECT_EQ(list.Commands()[1].blend, BlendMode::Additive);
  // A hidden sprite adds nothing.
  list.Clear();
  b->opacity = 0;
  Draw(b);
  EXPECT_TRUE(list.Empty());
}

TEST_F(SpriteRendererTest, SlicedKeepsCornersAndStretchesTheMiddle) {
  SpriteRenderer* s = MakeSprite("Label", {0, 0, 0});
  s->pivot = {0, 0};
  s->drawMode = SpriteRenderer::DrawMode::Sliced;
  s->borderMin = {5, 4};
  s->borderMax = {10, 6};
  s->SetSize({200, 50});
  Draw(s);
  ASSERT_EQ(list.VertexCount(), 16u);  // a 4 x 4 grid
  const auto& v = list.Vertices();
  const float xs[4] = {640, 645, 830, 840}, us[4] = {0, 5 / 40.0f, 30 / 40.0f, 1};
  const float ys[4] = {360, 364, 404, 410}, vs[4] = {1, 1 - 4 / 20.0f, 6 / 20.0f, 0};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      const Vertex& q = v[row * 4 + col];
      EXPECT_NEAR(q.pos.x, xs[col], 1e-3);
      EXPECT_NEAR(q.pos.y, ys[row], 1e-3);
      EXPECT_NEAR(q.uv.x, us[col], 1e-5);
      EXPECT_NEAR(q.uv.y, vs[row], 1e-5);
    }
  // Too small for its borders: they shrink together instead of crossing.
  list.Clear();
  s->SetSize({7.5f, 50});
  Draw(s);
  EXPECT_NEAR(list.Vertices()[1].pos.x, 642.5f, 1e-3);
  EXPECT_NEAR(list.Vertices()[2].pos.x, 642.5f, 1e-3);
}

namespace {
// Weight of the new colour in a vertex colour between previous (blue) and new (red).
float NewShare(const Vertex& v) { return v.color.r; }
}  // namespace

TEST_F(SpriteRendererTest, ColorSweepPaintsTheBandInTheNewColour) {
  SpriteRenderer* s = MakeSprite("Sheep", {0, 0, 0});
  s->pivot = {0.5f, 0};
  s->color = {1, 0, 0, 1};
  s->material.kind = Material::Kind::ColorSweep;
  s->material.SetColor("_PreviousColor", {0, 0, 1, 1});
  s->material.SetFloat("_Bot", 0.25f);
  s->material.SetFloat("_Top", 0.75f);
  Draw(s);
  ASSERT_GT(list.VertexCount(), 4u);
  bool sawInside = false;
  for (const Vertex& v : list.Vertices()) {
    const float h = (v.pos.y - 360) / 20;  // 0..1 of the sprite's height
    const float share = NewShare(v);
    EXPECT_NEAR(share + v.color.b, 1, 1e-4);  // always a blend of the two
    if (h <= 0.25f + 1e-4f || h >= 0.75f - 1e-4f) {
      EXPECT_NEAR(share, 0, 1e-4) << "at " << h;
    }
    if (h > 0.4f && h < 0.6f) {
      EXPECT_NEAR(share, 1, 1e-4) << "at " << h;
      sawInside = true;
    }
  }
  EXPECT_TRUE(sawInside);
  // At rest (both edges 0) the sprite is a plain quad in its own colour.
  list.Clear();
  s->material.SetFloat("_Bot", 0);
  s->material.SetFloat("_Top", 0);
  Draw(s);
  ASSERT_EQ(list.VertexCount(), 4u);
  for (const Vertex& v : list.Vertices()) EXPECT_EQ(v.color, Color(1, 0, 0, 1));
}

TEST_F(SpriteRendererTest, ColorWipeInScreenPixelsWithAWavyEdge) {
  SpriteRenderer* s = MakeSprite("Sheep", {0, 0, 0});
  s->pivot = {0.5f, 0};
  s->SetSize({40, 100});  // from y 360 to 460 on screen
  s->color = {1, 0, 0, 1};
  s->material.kind = Material::Kind::ColorWipe;
  s->material.space = Material::Space::ScreenPixels;
  s->material.SetColor("_PreviousColor", {0, 0, 1, 1});
  s->material.SetFloat("_Bot", 390);
  s->material.SetFloat("_Top", 420);
  s->material.SetFloat("_SinMagnitude", 1);
  s->material.SetFloat("_SinPhase", 0.25f);
  Draw(s);
  std::vector<float> xs;
  for (const Vertex& v : list.Vertices()) {
    if (v.pos.y <= 390 + 1e-3f) {
      EXPECT_NEAR(NewShare(v), 1, 1e-4) << "swept part at y " << v.pos.y;
    }
    if (v.pos.y >= 420 - 1e-3f) {
      EXPECT_NEAR(NewShare(v), 0, 1e-4) << "unswept part at y " << v.pos.y;
    }
    xs.push_back(v.pos.x);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  EXPECT_GT(xs.size(), 2u);  // columns for the wave
}
