// The real program as a player or a bot starts it, one process per run: start-up to the
// first frame (in a window and headless, with an empty cache and a filled one) beside a
// blank SDL window, and a ten-minute bot run from the command line. The window cases use
// the display the benchmark was started with (run it under xvfb-run for the usual figures).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The video driver the user started us with: other cases set SDL's dummy driver for
// themselves, which must not turn these windows into dummies.
const std::optional<std::string> gUserVideoDriver = [] {
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return v ? std::optional<std::string>(v) : std::nullopt;
}();

struct Outcome {
  bool ok = false;
  double seconds = 0;
  double peakMiB = 0;
};

Outcome Spawn(const std::vector<std::string>& args, bool window) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view kv(*e);
    if (kv.rfind("SDL_VIDEODRIVER=", 0) == 0 || kv.rfind("ALSOFT_DRIVERS=", 0) == 0 ||
        kv.rfind("SDL_AUDIODRIVER=", 0) == 0)
      continue;
    env.emplace_back(kv);
  }
  // No sound card here; the sounds are still made, as they would be for one.
  env.emplace_back("ALSOFT_DRIVERS=null");
  env.emplace_back("SDL_AUDIODRIVER=dummy");
  if (!window) env.emplace_back("SDL_VIDEODRIVER=dummy");
  else if (gUserVideoDriver) env.emplace_back("SDL_VIDEODRIVER=" + *gUserVideoDriver);
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  Outcome out;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
    // The child's own high-water mark, read while it runs: the resource usage wait4 gives
    // would also carry this (much larger) process's, inherited through the spawn.
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    long peakKiB = 0;
    for (;;) {
      if (std::ifstream in(status); in) {
        for (std::string line; std::getline(in, line);)
          if (line.rfind("VmHWM:", 0) == 0) peakKiB = std::max(peakKiB, std::atol(line.c_str() + 6));
      }
      int code = 0;
      const pid_t done = waitpid(pid, &code, WNOHANG);
      if (done == pid) {
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        out.ok = WIFEXITED(code) && WEXITSTATUS(code) == 0;
        break;
      }
      if (done < 0) break;
      usleep(1000);
    }
    out.peakMiB = static_cast<double>(peakKiB) / 1024.0;
  }
  posix_spawn_file_actions_destroy(&files);
  return out;
}

fs::path Profile() { return fs::temp_directory_path() / ("tufton-bench-program-" + std::to_string(getpid())); }

enum Case { kBlankWindow, kWindowCold, kWindowWarm, kHeadlessCold, kHeadlessWarm };

// Start to first frame and exit. Peak memory is the child's largest resident size.
void BM_ProgramFirstFrame(benchmark::State& state, Case c) {
  const fs::path profile = Profile();
  fs::remove_all(profile);
  const bool window = c == kBlankWindow || c == kWindowCold || c == kWindowWarm;
  const bool cold = c == kWindowCold || c == kHeadlessCold;
  std::vector<std::string> args;
  if (c == kBlankWindow) {
    args = {TUFTON_BLANK_WINDOW};
  } else {
    args = {TUFTON_BINARY, "--frames", "1", "--seed", "1", "--profile", profile.string()};
    if (!window) args.push_back("--headless");
    // Fills the cache: a window renders its sounds behind the first frames, so that run
    // lasts long enough for them all.
    std::vector<std::string> fill = args;
    if (window) fill[2] = "900";
    if (!cold && !Spawn(fill, window).ok) {
      state.SkipWithError("the program did not start");
      return;
    }
  }
  double peak = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      fs::remove_all(profile / "cache");
      state.ResumeTiming();
    }
    const Outcome o = Spawn(args, window);
    if (!o.ok) {
      state.SkipWithError("the program did not start (no display? run under xvfb-run)");
      break;
    }
    state.SetIterationTime(o.seconds);
    peak = std::max(peak, o.peakMiB);
  }
  state.counters["peak_MiB"] = peak;
  fs::remove_all(profile);
}
BENCHMARK_CAPTURE(BM_ProgramFirstFrame, BlankSdlWindow, kBlankWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramFirstFrame, WindowEmptyCache, kWindowCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramFirstFrame, WindowFilledCache, kWindowWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramFirstFrame, HeadlessEmptyCache, kHeadlessCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramFirstFrame, HeadlessFilledCache, kHeadlessWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Ten game minutes of Challenge played by the bot, headless, exactly as the command line
// runs it (start-up included, the cache filled): how many times faster than real time.
void BM_BotTenMinutesFromTheCommandLine(benchmark::State& state) {
  const fs::path profile = Profile();
  fs::remove_all(profile);
  const std::vector<std::string> warm = {TUFTON_BINARY, "--headless", "--frames", "1", "--profile", profile.string()};
  const std::vector<std::string> args = {TUFTON_BINARY, "--headless", "--mode",    "challenge", "--autoplay", "--seed",
                                         "3",           "--frames",   "36000",     "--profile", profile.string()};
  if (!Spawn(warm, false).ok) {
    state.SkipWithError("the program did not start");
    return;
  }
  double wall = 0;
  for (auto _ : state) {
    const Outcome o = Spawn(args, false);
    if (!o.ok) {
      state.SkipWithError("the bot run failed");
      break;
    }
    state.SetIterationTime(o.seconds);
    wall += o.seconds;
  }
  state.counters["x_real_time"] = 600.0 * static_cast<double>(state.iterations()) / wall;
  fs::remove_all(profile);
}
BENCHMARK(BM_BotTenMinutesFromTheCommandLine)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
