// The game's frames while another program holds the games store's write lock for ten
// seconds: the bot plays Challenge headless at its own pace and a score is submitted
// every half second (each waits on the lock in the store's thread, never in a frame).
// Reports the longest frame and the 99th percentile in milliseconds, and how many scores
// were answered "not now" while the lock was held.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/BenchSession.h"
#include "game/GameData.h"
#include "engine/services/LocalGamesService.h"
#include "engine/store/UserPaths.h"
#include "game/frame/GameRoot.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"

namespace {

void BM_FramesWhileAnotherProgramHoldsTheStoreLock(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto profile = std::filesystem::temp_directory_path() / "tufton-bench-store";
  std::filesystem::remove_all(profile);
  std::filesystem::create_directories(profile);
  const std::string db = (profile / "games.db").string();
  double worstMs = 0, p99Ms = 0;
  int notNow = 0, frames = 0;
  for (auto _ : state) {
    game::SocialServices::ResetState();
    app::Session session;
    eng::LocalGamesService& service = session.UseService<eng::LocalGamesService>(db);
    service.SetLockstep(false);  // as in the window a person plays
    if (!bench::StartChallenge(session, true, state)) return;
    service.SetCatalog(session.data().catalog.achievements, session.data().catalog.leaderboards);
    for (int i = 0; i < 30 && !service.IsAuthenticated(); ++i) {
      service.WaitIdle();
      session.Frame();
    }
    // Another program takes the write lock and keeps it ten seconds.
    int held[2];
    if (pipe(held) != 0) return state.SkipWithError("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
      sqlite3* h = nullptr;
      sqlite3_open(db.c_str(), &h);
      if (sqlite3_exec(h, "BEGIN IMMEDIATE; INSERT INTO profile VALUES ('held', 'yes')", nullptr, nullptr, nullptr) != 0)
        _exit(2);
      (void)!write(held[1], "h", 1);
      sleep(10);
      sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
      _exit(0);
    }
    char c;
    if (read(held[0], &c, 1) != 1) return state.SkipWithError("the other program did not take the lock");
    std::vector<double> ms;
    const auto start = Clock::now(), end = start + std::chrono::seconds(10);
    auto nextScore = start;
    for (auto now = start; now < end; now = Clock::now()) {
      if (now >= nextScore) {
        nextScore = now + std::chrono::milliseconds(500);
        service.ReportScore(1000, game::GameRoot::LeaderboardChallengeId(),
                            [&](const eng::ServiceResult& r) { notNow += r.status == eng::ServiceStatus::Unavailable; });
      }
      const auto t0 = Clock::now();
      session.Frame();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::sort(ms.begin(), ms.end());
    worstMs = ms.back();
    p99Ms = ms[ms.size() * 99 / 100];
    frames = static_cast<int>(ms.size());
    session.Stop();
  }
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["p99_frame_ms"] = p99Ms;
  state.counters["frames"] = frames;
  state.counters["scores_not_now"] = notNow;
}
BENCHMARK(BM_FramesWhileAnotherProgramHoldsTheStoreLock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
