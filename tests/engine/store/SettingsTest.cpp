#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"

namespace fs = std::filesystem;
using eng::Settings;

namespace {

// Collects warnings so a test can check what the store reported, and how often.
class WarningRecorder final : public eng::LogHandler {
 public:
  // Keeps the expanded text, arguments filled in, so that tests can search for what a reader of
  // the log would see. Other levels are dropped and do not count against a test that expects
  // silence.
  void LogFormat(eng::LogLevel level, const std::string& format, const std::vector<std::string>& args) override {
    if (level == eng::LogLevel::Warning) warnings.push_back(eng::Log::Expand(format, args));
  }
  void LogException(const std::exception&) override {}
  std::vector<std::string> warnings;
};

// Does not open the store itself: tests put a file in place first, or choose another path, and
// then call Open.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tufton-settings-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "settings.json").string();
    eng::Log::Install(&log);
  }
  // The recorder is a member and the log was given its address, so it is taken out before the
  // fixture is destroyed. Opening a path that does not exist then empties the shared store while
  // the folder is still there.
  void TearDown() override {
    eng::Log::Uninstall(&log);
    // Leave the shared store clean and bound to nothing that outlives the test.
    Settings::Open((dir / "gone.json").string());
    fs::remove_all(dir);
  }
  // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so the
  // bytes are there before the next Open.
  void WriteFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // rfind from position 0 can only match at the very start, which makes it a prefix test. The
  // order of the result is whatever the directory gives.
  std::vector<fs::path> Backups() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) out.push_back(e.path());
    return out;
  }

  fs::path dir;
  std::string file;
  WarningRecorder log;
};

TEST_F(SettingsTest, EachTypeSurvivesSaveAndOpen) {
  Settings::Open(file);
  Settings::SetInt("Muted", 1);
  Settings::SetInt("Min", INT32_MIN);
  // 0.1 has no exact binary form, so the file must carry enough digits to give back the same
  // float.
  Settings::SetFloat("Volume", 0.1f);
  // Below the smallest normal float, about 1.18e-38, so this one is subnormal and is easily lost
  // as zero.
  Settings::SetFloat("Tiny", 1e-38f);
  Settings::SetString("Name", "Tuft \"on\"\n\xC3\xA9");
  Settings::SetString("Empty", "");
  ASSERT_TRUE(Settings::Save());

  Settings::SetInt("Unsaved", 5);  // dropped by reopening: only the file counts
  Settings::Open(file);
  EXPECT_EQ(Settings::GetInt("Muted"), 1);
  EXPECT_EQ(Settings::GetInt("Min"), INT32_MIN);
  EXPECT_EQ(Settings::GetFloat("Volume"), 0.1f);  // bit-exact, not approximately
  EXPECT_EQ(Settings::GetFloat("Tiny"), 1e-38f);
  EXPECT_EQ(Settings::GetString("Name"), "Tuft \"on\"\n\xC3\xA9");
  // Asked by key, because reading an empty string would look the same as reading a missing one.
  EXPECT_TRUE(Settings::HasKey("Empty"));
  EXPECT_FALSE(Settings::HasKey("Unsaved"));
  EXPECT_FALSE(Settings::IsDirty());
  EXPECT_TRUE(log.warnings.empty());
}

TEST_F(SettingsTest, AKeyHasOneTypeAndOtherReadsGiveTheDefault) {
  Settings::Open(file);
  Settings::SetInt("K", 3);
  // The key exists, but as an integer, so the caller's default comes back and nothing is
  // converted.
  EXPECT_EQ(Settings::GetFloat("K", -1.0f), -1.0f);
  EXPECT_EQ(Settings::GetString("K", "d"), "d");
  Settings::SetString("K", "s");  // replaces the integer
  EXPECT_EQ(Settings::GetInt("K", 9), 9);
  ASSERT_TRUE(Settings::Save());
  Settings::Open(file);
  EXPECT_EQ(Settings::GetString("K"), "s");
  // Asked again after reopening: the integer must be gone from the file too, not only hidden in
  // memory.
  EXPECT_EQ(Settings::GetInt("K", 9), 9);
  EXPECT_EQ(Settings::GetInt("Absent"), 0);
}

TEST_F(SettingsTest, DeletesReachTheFile) {
  Settings::Open(file);
  Settings::SetInt("A", 1);
  Settings::SetInt("B", 2);
  ASSERT_TRUE(Settings::Save());
  Settings::DeleteKey("A");
  // A delete alone has to count as a change, or this save would write nothing and A would return
  // on opening.
  ASSERT_TRUE(Settings::Save());
  Settings::Open(file);
  EXPECT_FALSE(Settings::HasKey("A"));
  EXPECT_EQ(Settings::GetInt("B"), 2);
  Settings::DeleteAll();
  ASSERT_TRUE(Settings::Save());
  Settings::Open(file);
  EXPECT_FALSE(Settings::HasKey("B"));
}

// The inode number serves as the sign of a rewrite: a save that has something to write puts a new
// file in the old one's place. Times would be weaker evidence, as two quick saves may share one.
TEST_F(SettingsTest, SavesOnlyWhenSomethingChanged) {
  Settings::Open(file);
  Settings::SetInt("A", 1);
  ASSERT_TRUE(Settings::Save());
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  // Neither an equal value nor deleting a missing key makes the store dirty, and Save still
  // answers true when it has nothing to do.
  Settings::SetInt("A", 1);  // the same value again
  Settings::DeleteKey("Absent");
  EXPECT_FALSE(Settings::IsDirty());
  ASSERT_TRUE(Settings::Save());
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino) << "an unchanged store rewrote its file";

  Settings::SetInt("A", 2);
  EXPECT_TRUE(Settings::IsDirty());
  ASSERT_TRUE(Settings::Save());
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(SettingsTest, MissingFileAndDirectoryStartEmptyAndAreCreatedOnSave) {
  // Two levels of folders are missing here, and Save must make both.
  const std::string nested = (dir / "a" / "b" / "settings.json").string();
  Settings::Open(nested);
  EXPECT_FALSE(Settings::HasKey("Muted"));
  EXPECT_TRUE(log.warnings.empty()) << "a first run is not a fault";
  Settings::SetInt("Muted", 1);
  ASSERT_TRUE(Settings::Save());
  Settings::Open(nested);
  EXPECT_EQ(Settings::GetInt("Muted"), 1);
}

TEST_F(SettingsTest, UnusableFileIsMovedAsideOnceAndDefaultsLoad) {
  // The truncated case holds a readable Muted before the break, so a loader that kept what it had
  // parsed so far would be caught. The binary case passes its length because it begins with a NUL.
  // The last case is valid JSON followed by 2 MiB of spaces, which JSON allows, so nothing but its
  // size can rule it out.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"truncated", R"({"version":1,"values":{"Muted":{"int":1})"},
      {"empty", ""},
      {"binary", std::string("\0\x01\xff", 3)},
      {"not an object", "[1,2]"},
      {"no version", R"({"values":{}})"},
      {"future version", R"({"version":2,"values":{}})"},
      {"values not an object", R"({"version":1,"values":[]})"},
      {"too large to read", R"({"version":1,"values":{"Muted":{"int":1}}})" + std::string(1 << 21, ' ')},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    for (const auto& b : Backups()) fs::remove(b);
    log.warnings.clear();
    WriteFile(text);

    Settings::Open(file);
    EXPECT_FALSE(Settings::HasKey("Muted"));
    EXPECT_FALSE(Settings::HasKey("V"));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("Settings:Open:"), std::string::npos);
    // Moved, not copied: the path is free for the next save.
    EXPECT_FALSE(fs::exists(file));
    const auto backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    std::ifstream in(backups[0], std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, text) << "the backup must keep the broken file byte for byte";

    // The store works normally afterwards.
    Settings::SetInt("Muted", 1);
    ASSERT_TRUE(Settings::Save());
    Settings::Open(file);
    EXPECT_EQ(Settings::GetInt("Muted"), 1);
    // Still the one warning from the first Open, so loading the new file was quiet.
    EXPECT_EQ(log.warnings.size(), 1u);
    fs::remove(file);
  }
}

TEST_F(SettingsTest, BadEntriesAreDroppedOneByOneAndTheRestKept) {
  // 4294967296 is 2^32 and would turn into 0 if cut to 32 bits; 1e39 is beyond the largest float,
  // about 3.4e38, and would turn into infinity. Both must be dropped, not squeezed in.
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"untyped value", R"("Bad":1)"},
      {"unknown type", R"("Bad":{"bool":true})"},
      {"int too large", R"("Bad":{"int":4294967296})"},
      {"float too large", R"("Bad":{"float":1e39})"},
      {"float as string", R"("Bad":{"float":"0.5"})"},
      {"two types", R"("Bad":{"int":1,"float":2})"},
  };
  for (const auto& [name, entry] : bad) {
    SCOPED_TRACE(name);
    for (const auto& b : Backups()) fs::remove(b);
    log.warnings.clear();
    // The bad entry stands between two good ones, so a loader that stops at the first fault would
    // lose Name.
    const std::string text = R"({"version":1,"values":{"Muted":{"int":1},)" + entry + R"(,"Name":{"string":"Ann"}}})";
    WriteFile(text);

    Settings::Open(file);
    EXPECT_EQ(Settings::GetInt("Muted"), 1);
    EXPECT_EQ(Settings::GetString("Name"), "Ann");
    EXPECT_FALSE(Settings::HasKey("Bad"));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("\"Bad\""), std::string::npos) << log.warnings[0];
    const auto backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    std::ifstream in(backups[0], std::ios::binary);
    // The backup is the whole original text, though only one entry was refused.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);

    // The next save writes the clean file, which then loads without a word.
    ASSERT_TRUE(Settings::Save());
    Settings::Open(file);
    EXPECT_EQ(Settings::GetInt("Muted"), 1);
    EXPECT_EQ(log.warnings.size(), 1u);
  }
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing, and here nobody
// does.
TEST_F(SettingsTest, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  // In a child, so a store that waits for a writer fails the test instead of hanging it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // After 20 seconds SIGALRM ends the child. That is not a normal exit, so WIFEXITED below
    // reports the hang.
    alarm(20);
    Settings::Open(file);
    // The child records into its own copy of the log, which the parent cannot see, so the verdict
    // travels in the exit code.
    const bool refused = log.warnings.size() == 1 && log.warnings[0].find("not a regular file") != std::string::npos;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the open never returned";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SettingsTest, SavingThroughALinkUpdatesItsTarget) {
  const fs::path real = dir / "dotfiles" / "tufton.json";
  fs::create_directories(real.parent_path());
  std::ofstream(real) << R"({"version":1,"values":{"Muted":{"int":0}}})";
  // A relative target counts from the folder of the link, not from the working directory, and the
  // store has to resolve it that way.
  fs::create_symlink(fs::path("dotfiles") / "tufton.json", file);  // relative, as people make them

  Settings::Open(file);
  // The default differs from the stored 0, so getting 0 proves that the target was read.
  EXPECT_EQ(Settings::GetInt("Muted", 5), 0);
  Settings::SetInt("Muted", 1);
  ASSERT_TRUE(Settings::Save());
  EXPECT_TRUE(fs::is_symlink(file)) << "the link must stay a link";
  // The text written above has no space after the colon, so this match can only come from what
  // Save wrote.
  std::ifstream in(real);
  EXPECT_NE(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()).find("\"int\": 1"),
            std::string::npos);
  Settings::Open(file);
  EXPECT_EQ(Settings::GetInt("Muted"), 1);
  EXPECT_TRUE(log.warnings.empty());
}

// The two backups are made moments apart and still need different names, or the second would
// replace the first.
TEST_F(SettingsTest, SecondCorruptionKeepsTheFirstBackup) {
  WriteFile("first");
  Settings::Open(file);
  WriteFile("second");
  Settings::Open(file);
  ASSERT_EQ(Backups().size(), 2u);
}

// NaN and infinity have no JSON number; \xff\xfe is not UTF-8, and \xc3 opens a two-byte character
// that never ends. Each of the four calls gives one warning and leaves the earlier value, or no
// key at all.
TEST_F(SettingsTest, ValuesJsonCannotHoldAreRefusedAndTheOldOneKept) {
  Settings::Open(file);
  Settings::SetFloat("V", 0.5f);
  Settings::SetString("S", "ok");
  Settings::SetFloat("V", std::numeric_limits<float>::quiet_NaN());
  Settings::SetFloat("V", std::numeric_limits<float>::infinity());
  Settings::SetString("S", "\xff\xfe");
  Settings::SetInt("\xc3", 1);
  EXPECT_EQ(log.warnings.size(), 4u);
  ASSERT_TRUE(Settings::Save());
  Settings::Open(file);
  EXPECT_EQ(Settings::GetFloat("V"), 0.5f);
  EXPECT_EQ(Settings::GetString("S"), "ok");
  EXPECT_EQ(log.warnings.size(), 4u) << "the saved file must load cleanly";
}

TEST_F(SettingsTest, SaveThatCannotWriteKeepsValuesInMemory) {
  // Two ways the disk refuses: the directory's place is taken by a file, and the
  // settings file's place is taken by a directory.
  const fs::path blockedDir = dir / "sub";
  const fs::path blockedFile = dir / "taken.json";
  struct Case {
    const char* name;
    fs::path file;
    std::function<void()> block, unblock;
  };
  const std::vector<Case> cases = {
      {"parent is a file", blockedDir / "settings.json", [&] { std::ofstream(blockedDir) << "x"; },
       [&] { fs::remove(blockedDir); }},
      {"target is a directory", blockedFile, [&] { fs::create_directories(blockedFile / "inside"); },
       [&] { fs::remove_all(blockedFile); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.warnings.clear();
    // Opened while the way is still clear, so that the fault strikes the save and not the load.
    Settings::Open(c.file.string());
    c.block();
    Settings::SetInt("A", 2);
    EXPECT_FALSE(Settings::Save());
    EXPECT_FALSE(log.warnings.empty());
    // Staying dirty is what lets the later save try again; a store marked as saved would skip it.
    EXPECT_TRUE(Settings::IsDirty());
    EXPECT_EQ(Settings::GetInt("A"), 2);
    // Searched through all subfolders, since a temporary file may lie beside the target and not at
    // the top.
    for (const auto& e : fs::recursive_directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "left " << e.path();
    c.unblock();
    ASSERT_TRUE(Settings::Save()) << "a later save succeeds once the way is clear";
    Settings::Open(c.file.string());
    EXPECT_EQ(Settings::GetInt("A"), 2);
  }
}

// A child saves new generations of a whole set of values in a tight loop and is killed
// at random moments; after every kill the file must hold one complete generation.
TEST_F(SettingsTest, KillDuringSaveLeavesOldOrNewFile) {
  constexpr int kKeys = 40;
  auto writeGeneration = [](int g) {
    Settings::SetInt("Generation", g);
    Settings::SetFloat("Half", static_cast<float>(g) * 0.5f);
    Settings::SetString("Text", "gen-" + std::to_string(g) + std::string(200, 'x'));
    for (int k = 0; k < kKeys; ++k) Settings::SetInt("K" + std::to_string(k), g);
  };
  Settings::Open(file);
  writeGeneration(0);
  ASSERT_TRUE(Settings::Save());

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pause(0, 8000);  // microseconds before the kill
  int last = 0;
  for (int round = 0; round < 20; ++round) {
    const int start = last + 1;
    // The child says when its first save is done, so the kill lands among saves however
    // slowly this build runs (a sanitizer build forks and writes many times slower).
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      eng::Log::SetHandler(nullptr);
      eng::Log::SetQuiet(true);
      ::close(ready[0]);
      for (int g = start; g < start + 1000000; ++g) {
        writeGeneration(g);
        Settings::Save();
        if (g == start) {
          const char one = 1;
          (void)!::write(ready[1], &one, 1);
          ::close(ready[1]);
        }
      }
      _exit(0);
    }
    ::close(ready[1]);
    char got = 0;
    (void)!::read(ready[0], &got, 1);
    ::close(ready[0]);
    usleep(static_cast<useconds_t>(pause(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(fs::exists(file));
    Settings::Open(file);
    ASSERT_TRUE(log.warnings.empty()) << log.warnings[0];
    const int g = Settings::GetInt("Generation", -1);
    ASSERT_TRUE(g == last || g >= start) << "generation " << g << " after " << last;
    EXPECT_EQ(Settings::GetFloat("Half"), static_cast<float>(g) * 0.5f);
    EXPECT_EQ(Settings::GetString("Text"), "gen-" + std::to_string(g) + std::string(200, 'x'));
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(Settings::GetInt("K" + std::to_string(k), -1), g) << "key K" << k;
    last = g;
  }
  EXPECT_GT(last, 0) << "no save ever completed, so nothing was tested";
  // Opening cleared whatever temporary the last kill left behind.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "settings.json");
}

}  // namespace

namespace {

// No file-system call on a user path may throw out of the store: a settings folder this
// user may not enter (a run as root made it), and a folder name longer than the system
// takes, each give one line and the defaults, and a save that cannot happen says so.
// The folder case runs in a child as another user, since the superuser enters anything.
TEST_F(SettingsTest, AFolderThatCannotBeEnteredOrANameTooLongGivesOneLineAndDefaults) {
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  std::ofstream(locked / "settings.json") << R"({"version": 1, "values": {"A": {"int": 1}}})";
  fs::permissions(locked, fs::perms::owner_all);
  fs::permissions(dir, fs::perms::all);
  struct Case {
    const char* name;
    std::string file;
    bool asAnotherUser;
  };
  const Case cases[] = {
      {"folder closed to this user", (locked / "settings.json").string(), true},
      {"name too long", (dir / std::string(300, 'n') / "settings.json").string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (c.asAnotherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      log.warnings.clear();
      try {
        Settings::Open(c.file);
        if (log.warnings.size() != 1 || Settings::GetInt("A", 7) != 7) _exit(4);
        Settings::SetInt("B", 2);
        if (Settings::Save() || Settings::GetInt("B") != 2) _exit(5);
      } catch (...) {
        _exit(6);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace

namespace {

// Two programs on one profile, as two real processes, each changing its own keys and
// saving at the same moment: every change of both is in the file after, whoever wrote
// last; a key one of them deleted stays deleted.
TEST_F(SettingsTest, TwoProgramsSavingAtOnceKeepEachOthersChanges) {
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    WriteFile(R"({"version": 1, "values": {"Shared": {"int": 1}, "Gone": {"int": 1}}})");
    int loaded[2], go[2];
    ASSERT_EQ(pipe(loaded), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    for (int child = 0; child < 2; ++child) {
      pids[child] = fork();
      ASSERT_GE(pids[child], 0);
      if (pids[child] == 0) {
        close(loaded[0]);
        close(go[1]);
        Settings::Open(file);
        (void)!write(loaded[1], "r", 1);
        char c;
        if (read(go[0], &c, 1) != 0) _exit(2);  // until both have read the file
        if (child == 0) {
          Settings::SetInt("LearnedRed", 1);
          Settings::DeleteKey("Gone");
        } else {
          Settings::SetString("UsedItems", "shield,bomb");
          Settings::SetInt("Shared", 2);
        }
        _exit(Settings::Save() ? 0 : 3);
      }
    }
    close(loaded[1]);
    close(go[0]);
    char c;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(read(loaded[0], &c, 1), 1);
    close(go[1]);  // both save now
    close(loaded[0]);
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Settings::Open(file);
    EXPECT_EQ(Settings::GetInt("LearnedRed"), 1);
    EXPECT_EQ(Settings::GetString("UsedItems"), "shield,bomb");
    EXPECT_EQ(Settings::GetInt("Shared"), 2);
    EXPECT_FALSE(Settings::HasKey("Gone"));
  }
}

}  // namespace

namespace {

// A damaged settings file's bytes never reach the log raw: the warning is one line of
// valid UTF-8 with no terminal escape in it, however the file was spoilt.
TEST_F(SettingsTest, TheWarningAboutADamagedFileSpellsOutItsBytes) {
  const std::string spoilt[] = {
      std::string("{\"version\": 1, \"values\": \x1b[2J\x1b]0;owned\x07\xff\xfe\n\nmore"),
      std::string("{\"version\": 1, \"values\": {\"Bad\x1b[31m\": {\"int\": \"x\"}, \"Good\": {\"int\": 1}}}"),
  };
  for (const std::string& text : spoilt) {
    for (const auto& b : Backups()) fs::remove(b);
    WriteFile(text);
    log.warnings.clear();
    Settings::Open(file);
    ASSERT_EQ(log.warnings.size(), 1u);
    const std::string& line = log.warnings[0];
    EXPECT_EQ(line, eng::Log::Printable(line)) << line;  // nothing left to spell out
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
}

}  // namespace
