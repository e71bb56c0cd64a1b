#include "app/Options.h"

#include "game/frame/DailyChallenge.h"
#include "engine/services/OnlineApi.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace app {

namespace {

// The --window error message spells this limit out as 16384, so both must change together.
constexpr int kMaxWindowSide = 16384;

// Whole-string unsigned decimal; no sign, blanks or trailing junk.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  // from_chars would read a minus sign into an int, so "-5" has to be stopped here.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // All of the text must be used: "12x" stops at the x and fails. A number too big for T gives an
  // error code and leaves out as it was.
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseCount(std::string_view text, int minimum, int& out) {
  return ParseNumber(text, out) && out >= minimum;
}

// Digits only, yet no int holds them: worth saying so rather than "expected 0 or more".
bool TooLarge(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const size_t first = text.find_first_not_of('0');
  if (first == std::string_view::npos) return false;
  // Leading zeros go first, or "00000000005" would count as eleven digits and be called too large.
  const std::string_view digits = text.substr(first);
  // More than ten digits exceed an int without conversion; ten or fewer fit a long long, so stoll
  // cannot throw. "2147483648" has ten digits and is one above the maximum, giving true.
  return digits.size() > 10 || std::stoll(std::string(digits)) > std::numeric_limits<int>::max();
}

const std::string kIntMax = std::to_string(std::numeric_limits<int>::max());

bool ParseWindow(std::string_view text, WindowSize& out) {
  // Only the first x splits: "1280x720" gives 1280 and 720, while "1x2x3" leaves "2x3", which
  // ParseNumber rejects.
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) return false;
  out = {w, h};
  return true;
}

enum class Action { Run, Help, Version };

struct OptionDef {
  const char* name;
  const char* valueName;  // nullptr: a flag without value
  // Applies the value; returns what was expected when it does not fit, else empty.
  std::function<std::string(std::string_view, Options&)> apply;
};

const std::vector<OptionDef>& OptionTable() {
  static const std::vector<OptionDef> table = {
      {"--headless", nullptr, [](auto, Options& o) { o.headless = true; return std::string(); }},
      {"--frames", "N",
       [](std::string_view v, Options& o) {
         int n = 0;
         if (!ParseCount(v, 0, n))
           return TooLarge(v) ? "a whole number of frames up to " + kIntMax + "; this one is too large"
                              : std::string("a whole number of frames, 0 or more");
         o.frames = n;
         return std::string();
       }},
      {"--seed", "N",
       [](std::string_view v, Options& o) {
         uint64_t n = 0;
         if (!ParseNumber(v, n))
           return std::string("a whole number from 0 to 18446744073709551615") + (TooLarge(v) ? "; this one is too large" : "");
         o.seed = n;
         return std::string();
       }},
      {"--screenshot", "FILE",
       [](std::string_view v, Options& o) {
         if (v.empty()) return std::string("a file name");
         o.screenshot = v;
         return std::string();
       }},
      {"--audio-out", "FILE",
       [](std::string_view v, Options& o) {
         if (v.empty()) return std::string("a file name");
         o.audioOut = v;
         return std::string();
       }},
      {"--profile", "DIR",
       [](std::string_view v, Options& o) {
         if (v.empty()) return std::string("a directory");
         o.profileDir = v;
         return std::string();
       }},
      {"--data", "DIR",
       [](std::string_view v, Options& o) {
         if (v.empty()) return std::string("a directory");
         o.dataDir = v;
         return std::string();
       }},
      {"--scene", "NAME",
       [](std::string_view v, Options& o) {
         // A scene of the data folder by name; never a path, so it cannot leave the folder.
         if (v.empty() || v.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string_view::npos)
           return std::string("a scene name of lower-case letters, digits, '-' or '_', such as gallery");
         o.scene = v;
         return std::string();
       }},
      {"--window", "WxH",
       [](std::string_view v, Options& o) {
         WindowSize size;
         if (!ParseWindow(v, size)) return std::string("WIDTHxHEIGHT, each from 1 to 16384, such as 1280x720");
         o.window = size;
         return std::string();
       }},
      {"--fullscreen", nullptr, [](auto, Options& o) { o.fullscreen = true; return std::string(); }},
      {"--mode", "MODE",
       [](std::string_view v, Options& o) {
         if (v == "challenge") o.mode = StartMode::Challenge;
         else if (v == "easy") o.mode = StartMode::Easy;
         else if (v == "insanity") o.mode = StartMode::Insanity;
         else if (v == "tutorial") o.mode = StartMode::Tutorial;
         else if (v == "practice") o.mode = StartMode::Practice;
         else if (v == "daily") o.mode = StartMode::Daily;
         else return std::string("one of challenge, easy, insanity, tutorial, practice, daily");
         return std::string();
       }},
      {"--date", "YYYY-MM-DD",
       [](std::string_view v, Options& o) {
         const std::optional<int64_t> day = game::daily::ParseDate(v);
         if (!day) return std::string("a date of the calendar from 1970-01-01 on, written YYYY-MM-DD");
         o.date = day;
         return std::string();
       }},
      {"--autoplay", nullptr, [](auto, Options& o) { o.autoplay = true; return std::string(); }},
      {"--autoplay-rounds", "N",
       [](std::string_view v, Options& o) {
         int n = 0;
         if (!ParseCount(v, 1, n))
           return TooLarge(v) ? "a whole number of rounds up to " + kIntMax + "; this one is too large"
                              : std::string("a whole number of rounds, 1 or more");
         o.autoplay = true;
         o.autoplayRounds = n;
         return std::string();
       }},
      {"--trace", nullptr, [](auto, Options& o) { o.trace = true; return std::string(); }},
      {"--scores", nullptr, [](auto, Options& o) { o.scores = true; return std::string(); }},
      {"--service-screen", "NAME",
       [](std::string_view v, Options& o) {
         if (v != "leaderboard" && v != "leaderboards" && v != "daily" && v != "achievements" && v != "unlock")
           return std::string("leaderboard, leaderboards, daily, achievements or unlock");
         o.serviceScreen = v;
         return std::string();
       }},
      {"--service", "URL",
       [](std::string_view v, Options& o) {
         std::string why;
         if (!eng::OnlineApi::CheckUrl(std::string(v), why)) return why;
         o.serviceUrl = v;
         return std::string();
       }},
      {"--fixed-step", nullptr, [](auto, Options& o) { o.fixedStep = true; return std::string(); }},
      {"--uncapped", nullptr, [](auto, Options& o) { o.uncapped = true; return std::string(); }},
      {"--stats", nullptr, [](auto, Options& o) { o.stats = true; return std::string(); }},
      {"--record", "FILE",
       [](std::string_view v, Options& o) {
         if (v.empty()) return std::string("a file name");
         o.record = v;
         return std::string();
       }},
      {"--replay", "FILE",
       [](std::string_view v, Options& o) {
         if (v.empty()) return std::string("a replay file");
         o.replay = v;
         return std::string();
       }},
      {"--replay-speed", "N",
       [](std::string_view v, Options& o) {
         if (v != "1" && v != "2" && v != "4") return std::string("1, 2 or 4");
         o.replaySpeed = v[0] - '0';
         return std::string();
       }},
      {"--verify", "FILE",
       [](std::string_view v, Options& o) {
         if (v.empty()) return std::string("a replay file");
         o.verify = v;
         return std::string();
       }},
  };
  return table;
}

ParseResult Fail(const std::string& problem) {
  ParseResult r;
  r.exit = true;
  // Bad usage gets 2, while Program reports a failed start or screenshot as 1.
  r.status = 2;
  r.err = "tufton: " + problem + "\nTry 'tufton --help' for more information.\n";
  return r;
}

}  // namespace

std::string Usage() {
  return "Usage: tufton [OPTION]...\n"
         "Mix a colour and tap the sheep to fire: wolves of that colour fall.\n"
         "\n"
         "  --headless             run without a window or sound\n"
         "  --frames N             quit after N frames with status 0\n"
         "  --seed N               seed the random generator with N instead of the clock\n"
         "  --screenshot FILE      save the last frame before quitting as a PNG\n"
         "  --audio-out FILE       render the run's sound mix to FILE (WAV) in step with the\n"
         "                         game's clock instead of playing it; with --headless (or\n"
         "                         --fixed-step) a seeded run gives the same file every time\n"
         "  --profile DIR          keep settings, log and scores under DIR\n"
         "  --data DIR             read the game's data from DIR\n"
         "  --scene NAME           load data/NAME.json instead of the game (e.g. gallery)\n"
         "  --window WxH           window size in pixels, such as 1280x720\n"
         "  --fullscreen           fill the screen\n"
         "  --mode MODE            start straight in challenge, easy, insanity, tutorial, practice\n"
         "                         or daily (the day's challenge, the same for every player)\n"
         "  --date YYYY-MM-DD      the daily challenge of that UTC day (implies --mode daily)\n"
         "  --autoplay             let the bot play\n"
         "  --autoplay-rounds N    the bot plays N rounds, then stops (implies --autoplay)\n"
         "  --trace                include trace lines in the log\n"
         "  --scores               print the leaderboards and achievements and exit\n"
         "  --service URL          keep scores on the games server at URL too (world boards)\n"
         "  --service-screen NAME  open the games service's leaderboard, leaderboards, daily or\n"
         "                         achievements screen at start, or show a sample unlock notice\n"
         "  --fixed-step           step 1/60 s every frame in a window too, so a seeded run\n"
         "                         (and its --screenshot) is the same every time\n"
         "  --uncapped             present frames without waiting for the display (no vsync);\n"
         "                         with --fixed-step, frames as fast as the machine draws them\n"
         "                         (for measuring; the WindowUncapped setting does the same)\n"
         "  --stats                at exit, print the median and 99th-percentile frame time,\n"
         "                         the shares of updating and drawing, and heap allocations\n"
         "                         per frame\n"
         "  --record FILE          also write the replay of the run played to FILE\n"
         "  --replay FILE          watch a replay (1, 2, 4: speed; Space or P: pause; Escape:\n"
         "                         leave); last:BOARD or best:BOARD a run kept here, world:BOARD\n"
         "                         the world's best on the --service board (daily: today's);\n"
         "                         with --headless, play it out and print its end\n"
         "  --replay-speed N       start the replay at 1, 2 or 4 times its speed\n"
         "  --verify FILE          re-simulate a replay headless and print its score, kills,\n"
         "                         round and whether every state hash matched (exit 0 if so)\n"
         "  -h, --help             show this help and exit\n"
         "  --version              show the version and exit\n"
         "\n"
         "Options that take a value accept --name VALUE and --name=VALUE.\n";
}

ParseResult ParseOptions(int argc, char** argv) {
  ParseResult result;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == "--help" || arg == "-h") {
      ParseResult help;
      help.exit = true;
      help.out = Usage();
      return help;
    }
    if (arg == "--version") {
      ParseResult version;
      version.exit = true;
      version.out = std::string("tufton ") + TUFTON_VERSION + "\n";
      return version;
    }
    if (arg.size() < 3 || arg.substr(0, 2) != "--") return Fail("unexpected argument '" + std::string(arg) + "'");

    const size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    if (eq != std::string_view::npos && (name == "--help" || name == "--version"))
      return Fail("option '" + std::string(name) + "' takes no value");
    const OptionDef* def = nullptr;
    for (const OptionDef& s : OptionTable())
      if (name == s.name) def = &s;
    if (!def) return Fail("unknown option '" + std::string(name) + "'");

    std::string_view value;
    if (!def->valueName) {
      if (eq != std::string_view::npos) return Fail("option '" + std::string(name) + "' takes no value");
    } else if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc && argv[i + 1] && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
      value = argv[++i];
    } else {
      return Fail("option '" + std::string(name) + "' needs a value (" + def->valueName + ")");
    }

    const std::string expected = def->apply(value, result.options);
    if (!expected.empty())
      return Fail("bad value '" + std::string(value) + "' for '" + std::string(name) + "': expected " + expected);
  }
  if (result.options.date) {
    if (!result.options.mode) result.options.mode = StartMode::Daily;
    if (*result.options.mode != StartMode::Daily) return Fail("option '--date' is for --mode daily only");
  }
  // Found out now rather than after the whole run it was meant to record.
  const std::pair<const char*, std::string> outputs[] = {{"--screenshot", result.options.screenshot},
                                                        {"--audio-out", result.options.audioOut}};
  for (const auto& [option, file] : outputs) {
    if (file.empty()) continue;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    const std::string where = folder.empty() ? "." : folder.string();
    std::error_code ec;
    if (!std::filesystem::is_directory(where, ec))
      return Fail("bad value '" + file + "' for '" + option + "': the folder '" + where + "' does not exist");
    if (::access(where.c_str(), W_OK) != 0)
      return Fail("bad value '" + file + "' for '" + option + "': the folder '" + where + "' cannot be written to");
  }
  return result;
}

}  // namespace app
