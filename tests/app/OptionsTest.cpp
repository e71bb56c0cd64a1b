#include <gtest/gtest.h>

#include <vector>
#include <string>
#include <vector>

#include "app/Options.h"

using app::Options;
using app::ParseOptions;
using app::ParseResult;

namespace {

// Puts a program name in front of the arguments, since argv[0] is not an option, and copies them
// into strings because argv needs writable characters. The strings live only until this returns.
ParseResult Parse(const std::vector<const char*>& args) {
  std::vector<std::string> storage{"tufton"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once storage has its final size. Growing it afterwards could move the
  // strings and leave argv pointing at freed memory.
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  // The count comes from storage, not argv, so the closing null is left out: {"--frames", "0"}
  // gives a count of 3 while argv holds 4 entries.
  return ParseOptions(static_cast<int>(storage.size()), argv.data());
}

// Applies the change to a default Options, so a row names only the fields its arguments should
// alter and every other field is expected at its default.
template <typename F>
Options With(F change) {
  Options o;
  change(o);
  return o;
}

TEST(Options, CommandLinesThatRun) {
  struct Case {
    std::vector<const char*> args;
    Options expected;
  };
  const std::vector<Case> cases = {
      {{}, Options{}},
      {{"--headless", "--frames", "120"}, With([](Options& o) { o.headless = true; o.frames = 120; })},
      {{"--frames=120"}, With([](Options& o) { o.frames = 120; })},
      {{"--frames", "0"}, With([](Options& o) { o.frames = 0; })},
      {{"--frames=5", "--frames", "7"}, With([](Options& o) { o.frames = 7; })},  // the last one wins
      {{"--seed", "18446744073709551615"}, With([](Options& o) { o.seed = UINT64_MAX; })},
      {{"--seed=0"}, With([](Options& o) { o.seed = 0; })},
      {{"--screenshot", "/tmp/last.png"}, With([](Options& o) { o.screenshot = "/tmp/last.png"; })},
      {{"--screenshot=-"}, With([](Options& o) { o.screenshot = "-"; })},
      {{"--audio-out", "/tmp/run.wav"}, With([](Options& o) { o.audioOut = "/tmp/run.wav"; })},
      {{"--profile", "/tmp/p", "--data=data"},
       With([](Options& o) { o.profileDir = "/tmp/p"; o.dataDir = "data"; })},
      {{"--profile=a=b"}, With([](Options& o) { o.profileDir = "a=b"; })},  // only the first '=' splits
      {{"--window", "1280x720", "--fullscreen"},
       With([](Options& o) { o.window = app::WindowSize{1280, 720}; o.fullscreen = true; })},
      {{"--window=16384X1"}, With([](Options& o) { o.window = app::WindowSize{16384, 1}; })},
      {{"--mode", "challenge"}, With([](Options& o) { o.mode = app::StartMode::Challenge; })},
      {{"--mode=easy"}, With([](Options& o) { o.mode = app::StartMode::Easy; })},
      {{"--mode", "insanity"}, With([](Options& o) { o.mode = app::StartMode::Insanity; })},
      {{"--mode", "tutorial"}, With([](Options& o) { o.mode = app::StartMode::Tutorial; })},
      {{"--mode=practice"}, With([](Options& o) { o.mode = app::StartMode::Practice; })},
      {{"--mode", "daily"}, With([](Options& o) { o.mode = app::StartMode::Daily; })},
      {{"--date", "2027-01-02"}, With([](Options& o) {
         o.mode = app::StartMode::Daily;
         o.date = 20820;
       })},
      {{"--mode", "daily", "--date=2024-02-29"}, With([](Options& o) {
         o.mode = app::StartMode::Daily;
         o.date = 19782;
       })},
      {{"--autoplay"}, With([](Options& o) { o.autoplay = true; })},
      {{"--autoplay-rounds", "3"}, With([](Options& o) { o.autoplay = true; o.autoplayRounds = 3; })},
      {{"--trace"}, With([](Options& o) { o.trace = true; })},
      {{"--stats"}, With([](Options& o) { o.stats = true; })},
      {{"--uncapped", "--fixed-step"}, With([](Options& o) { o.uncapped = o.fixedStep = true; })},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const ParseResult r = Parse(c.args);
    EXPECT_FALSE(r.exit) << r.err;
    EXPECT_TRUE(r.options == c.expected);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

TEST(Options, HelpAndVersionPrintToStdoutAndExitZero) {
  struct Case {
    std::vector<const char*> args;
    std::string startsWith;
  };
  const std::vector<Case> cases = {
      {{"--help"}, "Usage: tufton"},
      {{"-h"}, "Usage: tufton"},
      {{"--frames", "10", "--help", "--bogus"}, "Usage: tufton"},  // stops at the first request
      {{"--version"}, std::string("tufton ") + TUFTON_VERSION + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startsWith);
    const ParseResult r = Parse(c.args);
    EXPECT_TRUE(r.exit);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(c.startsWith, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(Parse({"--version"}).out, std::string("tufton ") + TUFTON_VERSION + "\n");
  // Every option the parser knows is explained in the help.
  const std::string usage = app::Usage();
  for (const char* name : {"--headless", "--frames", "--seed", "--screenshot", "--audio-out", "--profile", "--data", "--window",
                           "--fullscreen", "--mode", "--date", "--autoplay", "--autoplay-rounds", "--trace", "--stats", "--uncapped", "--version"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(Options, UnusableCommandLinesExitTwoAndPointToHelp) {
  struct Case {
    std::vector<const char*> args;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--Frames=1"}, "unknown option '--Frames'"},
      {{"-x"}, "unexpected argument '-x'"},
      {{"level1"}, "unexpected argument 'level1'"},
      {{"--"}, "unexpected argument '--'"},
      {{"--frames"}, "'--frames' needs a value"},
      {{"--frames", "--headless"}, "'--frames' needs a value"},
      {{"--frames", "-1"}, "bad value '-1' for '--frames'"},
      {{"--frames=+3"}, "bad value '+3'"},
      {{"--frames=12abc"}, "bad value '12abc'"},
      {{"--frames=99999999999"}, "bad value '99999999999'"},
      {{"--frames", "99999999999999999999"}, "frames up to 2147483647; this one is too large"},
      {{"--autoplay-rounds", "3000000000"}, "rounds up to 2147483647; this one is too large"},
      {{"--seed", "99999999999999999999"}, "this one is too large"},
      {{"--screenshot", "/no-such-folder-for-tufton/shot.png"}, "the folder '/no-such-folder-for-tufton' does not exist"},
      {{"--audio-out", "/no-such-folder-for-tufton/mix.wav"}, "for '--audio-out': the folder '/no-such-folder-for-tufton' does not exist"},
      {{"--frames="}, "bad value ''"},
      {{"--seed", "18446744073709551616"}, "bad value '18446744073709551616' for '--seed'"},
      {{"--seed", " 5"}, "bad value ' 5'"},
      {{"--window", "1280"}, "bad value '1280' for '--window'"},
      {{"--window", "0x720"}, "bad value '0x720'"},
      {{"--window", "1280x"}, "bad value '1280x'"},
      {{"--window", "16385x100"}, "bad value '16385x100'"},
      {{"--window", "12x34x5"}, "bad value '12x34x5'"},
      {{"--mode", "hard"}, "bad value 'hard' for '--mode': expected one of challenge, easy, insanity, tutorial, practice, daily"},
      {{"--date", "2027-02-30"}, "bad value '2027-02-30' for '--date': expected a date of the calendar"},
      {{"--date", "02/01/2027"}, "bad value '02/01/2027' for '--date'"},
      {{"--date"}, "option '--date' needs a value (YYYY-MM-DD)"},
      {{"--mode", "easy", "--date", "2027-01-02"}, "option '--date' is for --mode daily only"},
      {{"--mode", "Easy"}, "bad value 'Easy'"},
      {{"--autoplay-rounds", "0"}, "bad value '0' for '--autoplay-rounds'"},
      {{"--screenshot="}, "bad value '' for '--screenshot'"},
      {{"--profile="}, "bad value '' for '--profile'"},
      {{"--headless=1"}, "'--headless' takes no value"},
      {{"--version=2"}, "'--version' takes no value"},
      {{"--headless", "--frames", "5", "--nope"}, "unknown option '--nope'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    const ParseResult r = Parse(c.args);
    EXPECT_TRUE(r.exit);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

}  // namespace
