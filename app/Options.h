#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The difficulty (or the tutorial, or practice) to start in directly, skipping the front end.
enum class StartMode { Challenge, Easy, Insanity, Tutorial, Practice, Daily };

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// What the command line asks for. Unset optionals mean "the usual behaviour".
struct Options {
  bool headless = false;
  std::optional<int> frames;          // quit with status 0 after this many frames
  std::optional<uint64_t> seed;       // instead of the clock's seconds
  std::string screenshot;             // PNG of the last frame before quitting; empty: none
  std::string audioOut;               // WAV of the run's mix, rendered offline; empty: play it
  std::string profileDir;             // every user file under this one directory
  std::string dataDir;                // authored data instead of the built-in location
  std::string scene = "scene";        // which scene file of the data folder to load
  std::optional<WindowSize> window;
  bool fullscreen = false;
  std::optional<StartMode> mode;
  std::optional<int64_t> date;        // the daily run of this UTC day (days since 1970-01-01)
  bool autoplay = false;              // a bot plays; implied by autoplayRounds
  std::optional<int> autoplayRounds;  // the bot stops playing after this many rounds
  bool trace = false;                 // keep "[TRACE]" log lines
  bool scores = false;                // print the boards and achievements, then exit
  std::string serviceScreen;          // a games-service screen to open at start (pictures)
  std::string serviceUrl;             // the games server; empty: the setting, else local only
  bool fixedStep = false;             // a window steps 1/60 s per frame as headless does
  bool uncapped = false;              // a window presents without waiting for the display (vsync)
  bool stats = false;                 // print frame times and heap allocations at exit
  std::string record;                 // write the replay of the run played here
  std::string replay;                 // watch this replay
  std::string verify;                 // re-simulate this replay and say whether it holds
  int replaySpeed = 1;                // the replay's speed to begin with
  bool operator==(const Options&) const = default;
};

// Either options to run with, or text to print and a status to exit with at once
// (--help, --version, or a command line we cannot use).
struct ParseResult {
  Options options;
  bool exit = false;
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Accepts "--name value" and "--name=value". Later repeats of an option win.
ParseResult ParseOptions(int argc, char** argv);

std::string Usage();

}  // namespace app
