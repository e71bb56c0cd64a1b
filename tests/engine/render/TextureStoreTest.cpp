#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/render/TextureStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempPath.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

const char* kRedBox =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
    "<rect x='0' y='0' width='40' height='20' fill='#ff0000'/></svg>";

struct TextureStoreTest : ::testing::Test {
  fs::path dir;
  TextureStore store;
  void SetUp() override {
    dir = TestTempPath("tex-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& file, const std::string& text) {
    const fs::path p = dir / file;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
};

}  // namespace

TEST_F(TextureStoreTest, LoadsAnSvgAtItsSizeOrScaled) {
  const std::string path = Write("box.svg", kRedBox);
  const TextureId natural = store.LoadSvg("box", path);
  ASSERT_TRUE(store.IsValid(natural));
  EXPECT_EQ(store.Size(natural), (PixelSize{40, 20}));
  const Image* img = store.Get(natural);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->rgba[0], 255);  // R, G, B, A byte order
  EXPECT_EQ(img->rgba[1], 0);
  EXPECT_EQ(img->rgba[3], 255);

  // The scale applies to both sides: 40 * 2.5 = 100 and 20 * 2.5 = 50.
  const TextureId big = store.LoadSvg("big", path, 2.5f);
  EXPECT_EQ(store.Size(big), (PixelSize{100, 50}));
  // A width of 0 is worked out from the height and the image's proportions: 64 * 40 / 20 = 128.
  const TextureId fit = store.LoadSvgSized("fit", path, 0, 64);
  EXPECT_EQ(store.Size(fit), (PixelSize{128, 64}));
}

TEST_F(TextureStoreTest, BrokenSvgsAreReportedByFileAndLeaveNothingBehind) {
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  } cases[] = {
      {"garbage.svg", "this is not xml at all", "is not an SVG file"},
      {"unparsable.svg", "<svg", "could not be rasterised"},
      {"truncated.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'><rect width='10' height='20'",
       "fully transparent"},
      {"nothing.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'></svg>", "fully transparent"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of one line covers this load alone: a failure is
    // reported once, with its path and its reason.
    LogCapture log;
    const std::string path = Write(c.file, c.text);
    EXPECT_TRUE(store.LoadSvg("broken", path).IsNone()) << c.file;
    ASSERT_EQ(log.lines.size(), 1u) << c.file;
    EXPECT_NE(log.lines[0].find("TextureStore:LoadSvg: '" + path + "'"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.message), std::string::npos) << log.lines[0];
  }
  // An image without a single visible pixel counts as a failure as well, so none of the cases may
  // add an entry.
  EXPECT_EQ(store.Count(), 0u);

  LogCapture log;
  EXPECT_TRUE(store.LoadSvg("missing", (dir / "missing.svg").string()).IsNone());
  EXPECT_TRUE(log.Contains("missing.svg' cannot be read"));
}

TEST_F(TextureStoreTest, AFailedReloadKeepsTheOldImage) {
  const std::string path = Write("art.svg", kRedBox);
  const TextureId id = store.LoadSvg("art", path);
  Write("art.svg", "<svg");
  LogCapture log;
  // The failed reload returns none, not the old id, so a caller must keep the id from the first
  // load. The version stays at 1 because the pixels did not change.
  EXPECT_TRUE(store.LoadSvg("art", path).IsNone());
  EXPECT_TRUE(store.IsValid(id));
  EXPECT_EQ(store.Size(id), (PixelSize{40, 20}));
  EXPECT_EQ(store.Version(id), 1u);
}

TEST_F(TextureStoreTest, LoadFolderNamesImagesByFileAndSkipsBadOnes) {
  Write("sheep.svg", kRedBox);
  Write("wolf.svg", kRedBox);
  Write("broken.svg", "<svg");
  Write("notes.txt", "not art");
  LogCapture log;
  // Two of the four files load: broken.svg is logged and skipped, and notes.txt is not an SVG. The
  // images are found by file name without its extension, at half size.
  EXPECT_EQ(store.LoadFolder(dir.string(), 0.5f), 2);
  EXPECT_EQ(store.Size(store.Find("sheep")), (PixelSize{20, 10}));
  EXPECT_TRUE(store.IsValid(store.Find("wolf")));
  EXPECT_TRUE(store.Find("broken").IsNone());
  EXPECT_TRUE(log.Contains("broken.svg"));
  // A missing folder gives a count of 0 and a log line, not an exception.
  EXPECT_EQ(store.LoadFolder((dir / "nope").string()), 0);
  EXPECT_TRUE(log.Contains("is not a folder"));
}

TEST_F(TextureStoreTest, ChangesBumpTheVersionAndRemovalMakesIdsStale) {
  const uint8_t px[4 * 4] = {};
  const TextureId id = store.CreateFromPixels("px", 2, 2, px);
  EXPECT_EQ(store.Version(id), 1u);
  const uint8_t red[4] = {255, 0, 0, 255};
  EXPECT_TRUE(store.UpdatePixels(id, 1, 1, 1, 1, red));
  EXPECT_EQ(store.Version(id), 2u);
  // Pixel (1, 1) of a 2-wide image starts at byte (1 * 2 + 1) * 4 = 12.
  EXPECT_EQ(store.Get(id)->rgba[12], 255);
  // Column 2 is past the last column, 1. The refused update leaves the version at 2, which is why
  // the resize below gives 3.
  EXPECT_FALSE(store.UpdatePixels(id, 2, 0, 1, 1, red));  // outside
  EXPECT_TRUE(store.Resize(id, 3, 1));
  EXPECT_EQ(store.Version(id), 3u);
  EXPECT_EQ(store.Size(id), (PixelSize{3, 1}));
  // Replacing by name keeps the id and moves the version on.
  EXPECT_EQ(store.CreateFromPixels("px", 1, 1, red), id);
  EXPECT_EQ(store.Version(id), 4u);

  store.Remove(id);
  EXPECT_FALSE(store.IsValid(id));
  EXPECT_EQ(store.Get(id), nullptr);
  const TextureId reused = store.CreateFromPixels("other", 1, 1, red);
  EXPECT_EQ(reused.index, id.index);  // the slot is reused...
  // The two ids share an index, so validity has to depend on more than the index; otherwise the
  // old id would now show the new image.
  EXPECT_FALSE(store.IsValid(id));    // ...but the old handle stays stale
  EXPECT_TRUE(store.IsValid(reused));
}

TEST_F(TextureStoreTest, TransparentEdgesTakeTheNeighbouringColour) {
  // A red shape on a transparent canvas: the clear pixel next to it must be red, not black,
  // or linear filtering draws a dark outline.
  const std::string path = Write("dot.svg",
                                 "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                                 "<rect x='0' y='0' width='4' height='8' fill='#ff0000'/></svg>");
  const Image* img = store.Get(store.LoadSvg("dot", path));
  ASSERT_NE(img, nullptr);
  // The shape covers columns 0 to 3, so column 4 of row 0 is the first clear pixel. Its alpha
  // stays 0 while its red is filled in from the neighbour.
  const uint8_t* edge = &img->rgba[(0 * 8 + 4) * 4];
  EXPECT_EQ(edge[3], 0);
  EXPECT_EQ(edge[0], 255);
}

// Art whose file states its size in whole pixels is known by that size and drawn only
// when its pixels are first wanted; the pixels are the ones drawing it at once gives. Art
// that draws nothing says so when it is wanted and shows as clear pixels of its size.
TEST_F(TextureStoreTest, FolderArtIsSizedFromItsFileAndDrawnWhenFirstWanted) {
  struct Case {
    const char* file;
    const char* text;
    PixelSize size;  // at 1.5 pixels per unit
  } cases[] = {
      {"box.svg", kRedBox, {60, 30}},
      {"px.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 9 5\" width=\"9px\" height=\"5px\">"
       "<rect width=\"9\" height=\"5\" fill=\"#00f\"/></svg>",
       {14, 8}},
      {"odd.svg",
       "<svg xmlns='http://www.w3.org/2000/svg'\n  stroke-width='3' width = '7' height='3'>"
       "<circle cx='3' cy='1.5' r='1.4' fill='#0f0'/></svg>",
       {11, 5}},
  };
  for (const Case& c : cases) Write(c.file, c.text);
  LogCapture log;
  ASSERT_EQ(store.LoadFolder(dir.string(), 1.5f), 3);
  for (const Case& c : cases) {
    const std::string name = fs::path(c.file).stem().string();
    const TextureId id = store.Find(name);
    EXPECT_FALSE(store.HoldsPixels(id)) << c.file;
    EXPECT_EQ(store.Size(id), c.size) << c.file;
    TextureStore eager;
    const TextureId drawn = eager.LoadSvg(name, (dir / c.file).string(), 1.5f);
    EXPECT_EQ(eager.Size(drawn), c.size) << c.file;
    ASSERT_NE(store.Get(id), nullptr);
    EXPECT_EQ(store.Get(id)->rgba, eager.Get(drawn)->rgba) << c.file;
    store.ReleasePixels(id);  // with no cache to read them back from, the pixels stay
    EXPECT_TRUE(store.HoldsPixels(id)) << c.file;
    // A backend that keeps its own copy lets them go all the same; wanted again, they are
    // drawn again from the file's text, the same pixels.
    store.ReleasePixelsRedrawable(id);
    EXPECT_FALSE(store.HoldsPixels(id)) << c.file;
    ASSERT_NE(store.Get(id), nullptr);
    EXPECT_EQ(store.Get(id)->rgba, eager.Get(drawn)->rgba) << c.file;
  }
  EXPECT_TRUE(log.lines.empty());

  Write("empty.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20'></svg>");
  TextureStore later;
  ASSERT_EQ(later.LoadFolder(dir.string(), 1.0f), 4);
  EXPECT_TRUE(log.lines.empty());
  const Image* empty = later.Get(later.Find("empty"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->width, 10);
  EXPECT_EQ(empty->rgba, std::vector<uint8_t>(10 * 20 * 4, 0));
  EXPECT_EQ(log.Count("empty.svg' rasterised to a fully transparent"), 1);
}

// The size read from the file is the size the rasteriser draws, for all our art at the
// scales screens ask for.
TEST(ShippedArtTest, SizesReadFromTheFilesAreTheDrawnSizes) {
  const std::string art = std::string(TUFTON_SOURCE_DIR) + "/assets/art";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(art))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  // Whole scales only double the natural size; these are the ones that round.
  for (const float scale : {1.5f, 4.0f / 3.0f}) {
    TextureStore lazy;
    LogCapture log;
    ASSERT_GT(lazy.LoadFolder(art, scale), 0);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    std::vector<PixelSize> drawn(files.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        for (size_t i = t; i < files.size(); i += 4) {
          TextureStore eager;
          drawn[i] = eager.Size(eager.LoadSvg("x", files[i].string(), scale));
        }
      });
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(lazy.Size(lazy.Find(files[i].stem().string())), drawn[i]) << files[i] << " at " << scale;
  }
}

// The art a frame needs is drawn side by side when asked together: the same pixels as one
// by one, what cannot be drawn said once by file, and pixels already there left alone.
TEST_F(TextureStoreTest, ArtAskedTogetherIsDrawnAsOneByOne) {
  for (int i = 0; i < 6; ++i)
    Write("art" + std::to_string(i) + ".svg", "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(8 + i) +
                                                  "' height='6'><circle cx='4' cy='3' r='" + std::to_string(1 + i % 3) +
                                                  "' fill='#3a6'/></svg>");
  Write("empty.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='5' height='5'></svg>");
  ASSERT_EQ(store.LoadFolder(dir.string(), 1.5f), 7);
  TextureStore single;
  ASSERT_EQ(single.LoadFolder(dir.string(), 1.5f), 7);
  std::vector<TextureId> ids;
  for (const char* name : {"art0", "art1", "empty", "art2", "art3", "art1", "art4", "art5"}) ids.push_back(store.Find(name));
  ASSERT_NE(store.Get(store.Find("art3")), nullptr);  // already in memory
  LogCapture log;
  store.Prepare(ids);
  for (TextureId id : ids) EXPECT_TRUE(store.HoldsPixels(id));
  EXPECT_EQ(log.Count("empty.svg' rasterised to a fully transparent"), 1);
  EXPECT_EQ(log.lines.size(), 1u);
  for (const char* name : {"art0", "art1", "art2", "art3", "art4", "art5", "empty"})
    EXPECT_EQ(store.Get(store.Find(name))->rgba, single.Get(single.Find(name))->rgba) << name;
  EXPECT_EQ(log.lines.size(), 2u);  // the one-by-one store says it too, once
}

// A backend that draws art straight into its own copy learns what to draw from, only while
// the store holds no pixels of it: once pixels are here (wanted, or edited and so the only
// copy) they are the image, and made images or stale ids have no text at all.
TEST_F(TextureStoreTest, ArtWithoutPixelsTellsWhatItIsDrawnFrom) {
  Write("box.svg", kRedBox);
  ASSERT_EQ(store.LoadFolder(dir.string(), 1.5f), 1);
  const TextureId id = store.Find("box");
  TextureStore::ArtText text = store.DrawnFrom(id);
  ASSERT_NE(text.svg, nullptr);
  EXPECT_EQ(*text.svg, kRedBox);
  EXPECT_FLOAT_EQ(text.pixelsPerUnit, 1.5f);

  ASSERT_NE(store.Get(id), nullptr);
  EXPECT_EQ(store.DrawnFrom(id).svg, nullptr);  // the pixels are here now
  store.ReleasePixelsRedrawable(id);
  EXPECT_NE(store.DrawnFrom(id).svg, nullptr);

  const uint8_t blue[4] = {0, 0, 255, 255};
  ASSERT_TRUE(store.UpdatePixels(id, 0, 0, 1, 1, blue));
  store.ReleasePixelsRedrawable(id);
  EXPECT_EQ(store.DrawnFrom(id).svg, nullptr);  // edited: its own pixels, not the file's
  EXPECT_TRUE(store.HoldsPixels(id));

  const TextureId made = store.CreateFromPixels("made", 2, 2, nullptr);
  EXPECT_EQ(store.DrawnFrom(made).svg, nullptr);
  store.Remove(made);
  EXPECT_EQ(store.DrawnFrom(made).svg, nullptr);
  EXPECT_EQ(store.DrawnFrom(TextureId{}).svg, nullptr);
}
