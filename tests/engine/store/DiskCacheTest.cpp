#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/render/TextureStore.h"
#include "engine/store/DiskCache.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Text(const std::optional<std::vector<uint8_t>>& bytes) {
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

class DiskCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("tufton_cache_" + std::to_string(getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  fs::path root;
};

TEST_F(DiskCacheTest, EntryComesBackOnlyForItsKeyAndIntact) {
  const eng::DiskCache cache((root / "c").string());
  const std::string bytes("samples \0 of a sound", 20);  // a NUL inside is kept
  ASSERT_TRUE(cache.Store("sounds", "fire", 42, bytes));
  EXPECT_EQ(Text(cache.Load("sounds", "fire", 42)), bytes);
  EXPECT_EQ(cache.Load("sounds", "fire", 43), std::nullopt);   // stale: made for another key
  EXPECT_EQ(cache.Load("sounds", "bite", 42), std::nullopt);   // never made
  EXPECT_EQ(cache.Load("art", "fire", 42), std::nullopt);      // another kind
  // Names cannot climb out of the folder.
  ASSERT_TRUE(cache.Store("sounds", "../../escape", 1, "x"));
  EXPECT_FALSE(fs::exists(root / "escape"));
  EXPECT_EQ(Text(cache.Load("sounds", "../../escape", 1)), "x");

  // Damage of every kind reads as missing, is said once, and the next store mends it.
  const fs::path entry = root / "c" / "sounds" / "fire";
  const std::string good = Read(entry);
  const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damage = {
      {"is damaged", [](std::string s) { s[s.size() - 3] ^= 0x10; return s; }},
      {"is cut short", [](std::string s) { return s.substr(0, s.size() - 5); }},
      {"is not a cache entry", [](std::string) { return std::string("RIFF....WAVEfmt "); }},
      {"is not a cache entry", [](std::string) { return std::string(); }},
  };
  for (const auto& [why, spoil] : damage) {
    SCOPED_TRACE(why);
    Write(entry, spoil(good));
    LogCapture log;
    EXPECT_EQ(cache.Load("sounds", "fire", 42), std::nullopt);
    EXPECT_EQ(log.Count(why), 1);
    ASSERT_TRUE(cache.Store("sounds", "fire", 42, bytes));
    EXPECT_EQ(Text(cache.Load("sounds", "fire", 42)), bytes);
  }
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(root / "c" / "sounds"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A peek reads the header alone: the size and the last bytes of an entry made for its key;
// a damaged body is only found when it is loaded.
TEST_F(DiskCacheTest, PeekKnowsAnEntryWithoutReadingIt) {
  const eng::DiskCache cache((root / "c").string());
  ASSERT_TRUE(cache.Store("art", "moon", 9, "pixels..WH"));
  char tail[2] = {};
  EXPECT_EQ(cache.Peek("art", "moon", 9, tail, sizeof tail), 10u);
  EXPECT_EQ(std::string(tail, 2), "WH");
  EXPECT_EQ(cache.Peek("art", "moon", 9), 10u);
  char tooLong[11];
  EXPECT_EQ(cache.Peek("art", "moon", 9, tooLong, sizeof tooLong), std::nullopt);
  LogCapture log;
  EXPECT_EQ(cache.Peek("art", "moon", 8), std::nullopt);  // stale: quiet
  EXPECT_EQ(cache.Peek("art", "sun", 9), std::nullopt);   // never made: quiet
  EXPECT_TRUE(log.lines.empty());
  const fs::path entry = root / "c" / "art" / "moon";
  const std::string good = Read(entry);
  Write(entry, good.substr(0, good.size() - 1));
  EXPECT_EQ(cache.Peek("art", "moon", 9), std::nullopt);
  EXPECT_EQ(log.Count("is cut short"), 1);
  // The last bytes a peek hands out are checked before they are: a damaged tail is no size
  // to promise. Damage further in shows when the bytes are read.
  std::string spoilt = good;
  spoilt[spoilt.size() - 4] ^= 1;
  Write(entry, spoilt);
  EXPECT_EQ(cache.Peek("art", "moon", 9, tail, sizeof tail), std::nullopt);
  EXPECT_EQ(log.Count("is damaged"), 1);
  ASSERT_TRUE(cache.Store("art", "long", 9, std::string(100, 'p') + "WH"));
  const fs::path longEntry = root / "c" / "art" / "long";
  std::string deep = Read(longEntry);
  deep[deep.size() - 90] ^= 1;
  Write(longEntry, deep);
  EXPECT_EQ(cache.Peek("art", "long", 9, tail, sizeof tail), 102u);
  EXPECT_EQ(cache.Load("art", "long", 9), std::nullopt);
  EXPECT_EQ(log.Count("is damaged"), 2);
}

// A FIFO in an entry's place would hold an open for reading until a writer came: it is
// seen for what it is before anything waits, removed with one line, and made again. A
// folder in an entry's place costs that entry alone, never the whole cache.
TEST_F(DiskCacheTest, AFifoOrAFolderInPlaceOfAnEntryNeitherHangsNorSwitchesTheCacheOff) {
  const eng::DiskCache cache((root / "c").string());
  ASSERT_TRUE(cache.Store("sounds", "fire", 1, "bytes"));
  const fs::path fifo = root / "c" / "sounds" / "fire";
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  LogCapture log;
  auto load = std::async(std::launch::async, [&] { return cache.Load("sounds", "fire", 1); });
  if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    const int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets the read go, then fails the test
    ADD_FAILURE() << "reading a FIFO in place of an entry waited";
    load.wait();
    close(unblock);
    return;
  }
  EXPECT_EQ(load.get(), std::nullopt);
  EXPECT_EQ(log.Count("is a special file"), 1);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(fifo)));
  ASSERT_TRUE(cache.Store("sounds", "fire", 1, "again"));
  EXPECT_EQ(Text(cache.Load("sounds", "fire", 1)), "again");

  const fs::path folder = root / "c" / "sounds" / "bite";
  fs::create_directories(folder / "something");
  log.lines.clear();
  EXPECT_EQ(cache.Peek("sounds", "bite", 1), std::nullopt);
  EXPECT_FALSE(cache.Store("sounds", "bite", 1, "x"));
  EXPECT_EQ(log.Count("is a folder"), 1);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(fs::is_directory(folder / "something"));  // not ours to empty
  ASSERT_TRUE(cache.Store("sounds", "howl", 1, "still kept"));
  EXPECT_EQ(Text(cache.Load("sounds", "howl", 1)), "still kept");
  fs::remove(folder / "something");  // an empty folder goes when the entry is made
  ASSERT_TRUE(cache.Store("sounds", "bite", 1, "made"));
  EXPECT_EQ(Text(cache.Load("sounds", "bite", 1)), "made");
}

// An art entry whose size trailer says width and height the other way round (its checksum
// left as it was): the art still shows at its true size, and the entry is made again.
TEST_F(DiskCacheTest, AnArtEntryWithASwappedSizeIsRemadeNotTrusted) {
  const fs::path art = root / "art";
  fs::create_directories(art);
  Write(art / "bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="3"><rect width="7" height="2" fill="#38c"/></svg>)");
  const eng::DiskCache cache((root / "cache").string());
  eng::TextureStore plain;
  ASSERT_EQ(plain.LoadFolder(art.string(), 1.0f, nullptr), 1);
  const auto size = plain.Size(plain.Find("bar"));
  {
    eng::TextureStore first;
    ASSERT_EQ(first.LoadFolder(art.string(), 1.0f, &cache), 1);
    ASSERT_NE(first.Get(first.Find("bar")), nullptr);  // drawn once, so kept in the cache
  }
  fs::path entry;
  for (const auto& e : fs::recursive_directory_iterator(root / "cache"))
    if (e.is_regular_file()) entry = e.path();
  ASSERT_FALSE(entry.empty());
  std::string bytes = Read(entry);
  // The trailer: width, height (32-bit each), then the scale.
  std::string w = bytes.substr(bytes.size() - 12, 4), h = bytes.substr(bytes.size() - 8, 4);
  bytes.replace(bytes.size() - 12, 4, h);
  bytes.replace(bytes.size() - 8, 4, w);
  Write(entry, bytes);
  for (const char* run : {"after the damage", "the start after"}) {
    SCOPED_TRACE(run);
    LogCapture log;
    eng::TextureStore store;
    ASSERT_EQ(store.LoadFolder(art.string(), 1.0f, &cache), 1);
    const eng::TextureId id = store.Find("bar");
    EXPECT_EQ(store.Size(id), size);
    EXPECT_EQ(store.Get(id)->rgba, plain.Get(plain.Find("bar"))->rgba);
  }
}

TEST_F(DiskCacheTest, LinksAreNeitherFollowedNorWrittenThrough) {
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  Write(elsewhere / "target", "precious");

  // An entry that is a link: not read through, and replaced (not written through) on store.
  const eng::DiskCache cache((root / "c").string());
  ASSERT_TRUE(cache.Store("art", "seed", 7, "first"));
  fs::remove(root / "c" / "art" / "seed");
  fs::create_symlink(elsewhere / "target", root / "c" / "art" / "seed");
  EXPECT_EQ(cache.Load("art", "seed", 7), std::nullopt);
  ASSERT_TRUE(cache.Store("art", "seed", 7, "second"));
  EXPECT_EQ(Read(elsewhere / "target"), "precious");
  EXPECT_EQ(Text(cache.Load("art", "seed", 7)), "second");

  // A kind folder or a cache folder that is a link is not used at all; that is said once.
  fs::create_symlink(elsewhere, root / "c" / "sounds");
  fs::create_symlink(elsewhere, root / "linked");
  for (const auto& [dir, kind] : {std::pair{root / "c", "sounds"}, std::pair{root / "linked", "art"}}) {
    SCOPED_TRACE(dir.string());
    const eng::DiskCache c(dir.string());
    LogCapture log;
    EXPECT_FALSE(c.Store(kind, "a", 1, "x"));
    EXPECT_FALSE(c.Store(kind, "b", 1, "x"));
    EXPECT_EQ(c.Load(kind, "a", 1), std::nullopt);
    EXPECT_EQ(log.Count("DiskCache: not keeping"), 1);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

TEST_F(DiskCacheTest, CacheThatCannotBeWrittenIsSaidOnceAndNothingFails) {
  Write(root / "file", "in the way");
  const eng::DiskCache cache((root / "file" / "cache").string());
  LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(cache.Store("sounds", "n" + std::to_string(i), 1, "x"));
  EXPECT_EQ(log.Count("DiskCache: not keeping"), 1);
  // The sounds still load, rendered afresh, and a fresh cache rendering them on several
  // threads at once says it only once too.
  const fs::path sounds = root / "sounds";
  fs::create_directories(sounds);
  for (int i = 0; i < 8; ++i)
    Write(sounds / ("blip" + std::to_string(i) + ".json"),
          R"({"voices":[{"wave":"sine","freq":)" + std::to_string(400 + 50 * i) + R"(,"duration":0.02}]})");
  const eng::DiskCache fresh((root / "file" / "other").string());
  LogCapture quiet;
  eng::SoundBank bank;
  EXPECT_EQ(bank.LoadFolder(sounds.string(), true, &fresh), 0);
  ASSERT_TRUE(bank.Get("blip7"));
  EXPECT_GT(bank.Get("blip7")->SampleCount(), 0u);
  EXPECT_EQ(quiet.lines.size(), 2u);  // the folder that cannot be made, and what that means
}

// What comes out of the cache is exactly what rendering gives, on the first run, the next
// one, and the one after an entry went stale (its source changed) or bad (its bytes did).
TEST_F(DiskCacheTest, SoundsAndArtFromTheCacheAreBitForBitTheRenderedOnes) {
  const fs::path sounds = root / "sounds", art = root / "art";
  fs::create_directories(sounds);
  fs::create_directories(art);
  Write(sounds / "zap.json", R"({"voices":[{"wave":"saw","freq":[900,100],"duration":0.03}],"echo":{"delay":0.01,"feedback":0.4}})");
  Write(sounds / "song.json", R"({"type":"music","tempo":240,"instruments":{"b":{"wave":"square"}},
                                 "tracks":[{"instrument":"b","notes":"C3 - E3 G3"}]})");
  const std::string dot = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="9"><circle cx="6" cy="4.5" r="3.7" fill="#c83"/></svg>)";
  Write(art / "dot.svg", dot);
  Write(art / "bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="3"><rect width="7" height="2" fill="#38c"/></svg>)");
  const eng::DiskCache cache((root / "cache").string());

  auto samples = [&](const eng::DiskCache* c) {
    eng::SoundBank bank;
    EXPECT_EQ(bank.LoadFolder(sounds.string(), true, c), 0);
    return std::vector<std::vector<float>>{bank.Get("zap")->Samples(), bank.Get("song")->Samples()};
  };
  auto pixels = [&](const eng::DiskCache* c, float scale) {
    eng::TextureStore store;
    EXPECT_EQ(store.LoadFolder(art.string(), scale, c), 2);
    std::vector<std::string> out;
    for (const char* name : {"bar", "dot"}) {
      const eng::Image* img = store.Get(store.Find(name));
      out.push_back(std::to_string(img->width) + "x" + std::to_string(img->height) + "@" + std::to_string(img->scale) +
                    std::string(img->rgba.begin(), img->rgba.end()));
    }
    return out;
  };
  auto check = [&](const char* when, float scale = 1.5f) {
    SCOPED_TRACE(when);
    EXPECT_EQ(samples(&cache), samples(nullptr));
    EXPECT_EQ(pixels(&cache, scale), pixels(nullptr, scale));
  };
  check("cold");
  EXPECT_TRUE(fs::exists(root / "cache" / "sounds" / "song"));
  EXPECT_TRUE(fs::exists(root / "cache" / "art" / "dot"));
  check("warm");
  Write(sounds / "zap.json", R"({"voices":[{"wave":"square","freq":[300,900],"duration":0.05}]})");
  Write(art / "dot.svg", dot.substr(0, dot.find("#c83")) + "#3c8\"/></svg>");
  check("stale");
  {
    std::string bytes = Read(root / "cache" / "sounds" / "song");
    bytes[bytes.size() / 2] ^= 1;
    Write(root / "cache" / "sounds" / "song", bytes);
    Write(root / "cache" / "art" / "bar", Read(root / "cache" / "art" / "bar").substr(0, 40));
  }
  LogCapture log;
  check("corrupt");
  EXPECT_EQ(log.Count("is damaged; making it again"), 1);
  EXPECT_EQ(log.Count("is cut short; making it again"), 1);
  check("mended");
  check("another screen scale is another picture", 2.0f);
  check("and back", 1.5f);
}

// Art in the cache is known by its size until it is drawn; once the backend has its copy
// the store lets the pixels go and reads them back, the same bytes, from the cache or drawn
// again from the file's text as it was when loaded.
TEST_F(DiskCacheTest, CachedArtIsReadWhenWantedAndLetGoOnceUploaded) {
  const fs::path art = root / "art";
  fs::create_directories(art);
  const std::string dot = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="9"><circle cx="6" cy="4.5" r="3.7" fill="#c83"/></svg>)";
  Write(art / "dot.svg", dot);
  Write(art / "bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="3"><rect width="7" height="2" fill="#38c"/></svg>)");
  eng::TextureStore plain;
  ASSERT_EQ(plain.LoadFolder(art.string(), 1.5f, nullptr), 2);
  auto bytes = [](const eng::TextureStore& s, const char* name) { return s.Get(s.Find(name))->rgba; };
  const eng::DiskCache cache((root / "cache").string());
  for (const char* run : {"cold", "warm"}) {
    SCOPED_TRACE(run);
    eng::TextureStore store;
    ASSERT_EQ(store.LoadFolder(art.string(), 1.5f, &cache), 2);
    for (const char* name : {"bar", "dot"}) {
      const eng::TextureId id = store.Find(name);
      EXPECT_FALSE(store.HoldsPixels(id)) << name;
      EXPECT_EQ(store.Size(id), plain.Size(plain.Find(name))) << name;
      EXPECT_EQ(store.LogicalSize(id), plain.LogicalSize(plain.Find(name))) << name;
      EXPECT_EQ(bytes(store, name), bytes(plain, name)) << name;
      EXPECT_TRUE(store.HoldsPixels(id));
      store.ReleasePixels(id);
      EXPECT_FALSE(store.HoldsPixels(id));
      EXPECT_EQ(bytes(store, name), bytes(plain, name)) << name;
    }
  }
  eng::TextureStore store;
  ASSERT_EQ(store.LoadFolder(art.string(), 1.5f, &cache), 2);
  const eng::TextureId dotId = store.Find("dot"), barId = store.Find("bar");
  // A damaged entry is said once and mended; the next read is quiet.
  std::string entry = Read(root / "cache" / "art" / "dot");
  entry[entry.size() / 2] ^= 8;
  Write(root / "cache" / "art" / "dot", entry);
  LogCapture log;
  EXPECT_EQ(bytes(store, "dot"), bytes(plain, "dot"));
  store.ReleasePixels(dotId);
  EXPECT_EQ(bytes(store, "dot"), bytes(plain, "dot"));
  EXPECT_EQ(log.Count("is damaged; making it again"), 1);
  // The cache gone and the file changed since: drawn again as it was loaded.
  store.ReleasePixels(dotId);
  fs::remove_all(root / "cache");
  Write(art / "dot.svg", dot.substr(0, dot.find("#c83")) + "#3c8\"/></svg>");
  EXPECT_EQ(bytes(store, "dot"), bytes(plain, "dot"));
  // Edited pixels are the only copy: they stay.
  store.ReleasePixels(barId);
  const uint8_t red[4] = {255, 0, 0, 255};
  ASSERT_TRUE(store.UpdatePixels(barId, 0, 0, 1, 1, red));
  store.ReleasePixels(barId);
  EXPECT_TRUE(store.HoldsPixels(barId));
  std::vector<uint8_t> edited = bytes(plain, "bar");
  std::copy(red, red + 4, edited.begin());
  EXPECT_EQ(bytes(store, "bar"), edited);
  EXPECT_EQ(log.lines.size(), 1u);
}

// Sounds in the cache are read when first played, and a clip the sound card holds keeps no
// samples of its own; asked again it gives the same ones, from the cache or rendered afresh
// when the entry went bad in the meantime.
TEST_F(DiskCacheTest, CachedSoundsAreReadWhenPlayedAndLetGoOnceMixed) {
  const fs::path sounds = root / "sounds";
  fs::create_directories(sounds);
  Write(sounds / "zap.json", R"({"voices":[{"wave":"saw","freq":[900,100],"duration":0.03}]})");
  Write(sounds / "hum.json", R"({"voices":[{"wave":"sine","freq":220,"duration":0.05}],"echo":{"delay":0.01,"feedback":0.3}})");
  eng::SoundBank plain;
  ASSERT_EQ(plain.LoadFolder(sounds.string(), true, nullptr), 0);
  const std::vector<float> zap = plain.Get("zap")->Samples(), hum = plain.Get("hum")->Samples();
  const eng::DiskCache cache((root / "cache").string());
  eng::AudioDevice device;
  device.Init(false);  // the null driver in tests; silent when there is none
  for (const char* run : {"cold", "warm"}) {
    SCOPED_TRACE(run);
    eng::SoundBank bank;
    ASSERT_EQ(bank.LoadFolder(sounds.string(), true, &cache), 0);
    auto clip = bank.Get("zap");
    EXPECT_EQ(clip->SampleCount(), zap.size());
    EXPECT_FALSE(clip->HoldsSamples());  // kept in the cache, not in memory
    device.PlayOneShot(clip, 1.0f);
    EXPECT_FALSE(clip->HoldsSamples());
    EXPECT_EQ(clip->Samples(), zap);
    EXPECT_EQ(bank.Get("hum")->Samples(), hum);
    device.PlayOneShot(bank.Get("hum"), 1.0f);
    std::vector<float> mixed(64);
    device.Mix(mixed.data(), 64);  // the mixer's copy made: its own goes
    EXPECT_FALSE(bank.Get("hum")->HoldsSamples());
  }
  eng::SoundBank bank;
  ASSERT_EQ(bank.LoadFolder(sounds.string(), true, &cache), 0);
  std::string bytes = Read(root / "cache" / "sounds" / "hum");
  bytes[bytes.size() / 2] ^= 4;
  Write(root / "cache" / "sounds" / "hum", bytes);
  LogCapture log;
  EXPECT_EQ(bank.Get("hum")->Samples(), hum);
  EXPECT_EQ(log.Count("is damaged; making it again"), 1);
  EXPECT_EQ(bank.Get("hum")->ToPcm16(), plain.Get("hum")->ToPcm16());  // mended: read back quietly
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
