/*
 * Pins how DrawList batches geometry: quads and triangles added in a row share one command while
 * texture, blend mode and clip rectangle stay equal, and the first difference opens another. The
 * tests feed shared corner arrays into a new list, then read back its commands, indices and
 * vertices. Indices count from their command's first vertex, not from the start of the list.
 */
#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "tests/support/LogCapture.h"

using namespace eng;

namespace {
const Vec2 kPos[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
const TextureId kTexA{1, 1}, kTexB{2, 1};
}  // namespace

TEST(DrawList, ConsecutiveQuadsWithTheSameStateShareOneCommand) {
  DrawList list;
  const Rect clip{0, 0, 50, 50};
  for (int i = 0; i < 3; ++i) list.AddQuad(kTexA, kPos, kUv, Color{}, BlendMode::Normal, &clip);
  ASSERT_EQ(list.CommandCount(), 1u);
  const DrawCommand& c = list.Commands()[0];
  // Three quads give 3 * 4 vertices and 3 * 6 indices; the third quad owns vertices 8 to 11 and
  // index slots 12 to 17.
  EXPECT_EQ(c.vertexCount, 12u);
  EXPECT_EQ(c.indexCount, 18u);
  // Indices are relative to the command's first vertex and address the third quad's corners.
  EXPECT_EQ(list.Indices()[12], 8);
  EXPECT_EQ(list.Indices()[17], 11);
}

TEST(DrawList, AnyChangeOfStateStartsANewCommand) {
  // The two clips differ by one unit of height, which is already enough to split a command.
  const Rect clipA{0, 0, 50, 50}, clipB{0, 0, 50, 51};
  struct Case {
    const char* what;
    TextureId tex;
    BlendMode blend;
    const Rect* clip;
  } cases[] = {
      {"texture", kTexB, BlendMode::Normal, &clipA},
      {"untextured", TextureId{}, BlendMode::Normal, &clipA},
      {"blend", kTexA, BlendMode::Additive, &clipA},
      {"clip rectangle", kTexA, BlendMode::Normal, &clipB},
      {"no clip", kTexA, BlendMode::Normal, nullptr},
  };
  for (const Case& k : cases) {
    DrawList list;
    list.AddQuad(kTexA, kPos, kUv, Color{}, BlendMode::Normal, &clipA);
    list.AddQuad(k.tex, kPos, kUv, Color{}, k.blend, k.clip);
    ASSERT_EQ(list.CommandCount(), 2u) << k.what;
    const DrawCommand& second = list.Commands()[1];
    // The first quad took vertices 0 to 3 and index slots 0 to 5.
    EXPECT_EQ(second.firstVertex, 4u) << k.what;
    EXPECT_EQ(second.firstIndex, 6u) << k.what;
    EXPECT_EQ(list.Indices()[6], 0) << k.what << ": indices restart at the new command";
  }
}

TEST(DrawList, InterleavedStatesDoNotMergeAcrossEachOther) {
  // Merging A,B,A into two commands would reorder drawing.
  DrawList list;
  list.AddQuad(kTexA, kPos, kUv, Color{});
  list.AddQuad(kTexB, kPos, kUv, Color{});
  list.AddQuad(kTexA, kPos, kUv, Color{});
  EXPECT_EQ(list.CommandCount(), 3u);
}

TEST(DrawList, TrianglesMergeWithQuadsAndAreRebased) {
  DrawList list;
  list.AddQuad(kTexA, kPos, kUv, Color{});
  const Vertex v[3] = {{{0, 0}, {0, 0}, Color{}}, {{5, 0}, {1, 0}, Color{}}, {{0, 5}, {0, 1}, Color{}}};
  const uint32_t idx[3] = {2, 1, 0};
  list.AddTriangles(kTexA, v, 3, idx, 3);
  ASSERT_EQ(list.CommandCount(), 1u);
  EXPECT_EQ(list.TriangleCount(), 3u);
  // The triangle's vertices follow the quad's four, so {2, 1, 0} is stored as {6, 5, 4} in slots 6
  // to 8.
  EXPECT_EQ(list.Indices()[6], 6);
  EXPECT_EQ(list.Indices()[8], 4);
  EXPECT_EQ(list.Vertices()[6].pos, Vec2(0, 5));
}

TEST(DrawList, OutOfRangeIndicesDropTheCallWithAMessage) {
  LogCapture log;
  DrawList list;
  const Vertex v[3] = {};
  // Three vertices allow indices 0 to 2, so 3 is the first bad value; the two good ones before it
  // must leave nothing behind.
  const uint32_t idx[3] = {0, 1, 3};
  list.AddTriangles(TextureId{}, v, 3, idx, 3);
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.VertexCount(), 0u);
  EXPECT_TRUE(log.Contains("DrawList:AddTriangles: index 3"));
}

TEST(DrawList, ClearEmptiesEverything) {
  DrawList list;
  list.AddQuad(kTexA, kPos, kUv, Color{});
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.VertexCount() + list.IndexCount(), 0u);
  list.AddQuad(kTexA, kPos, kUv, Color{});
  EXPECT_EQ(list.Commands()[0].firstVertex, 0u);
}
