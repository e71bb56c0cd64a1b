// tufton-verify: a verification worker. Takes submitted runs from the queue in PostgreSQL,
// re-simulates their replays with the game's rules and records the verdicts.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "Db.h"
#include "GameReplayChecker.h"
#include "Migrations.h"
#include "Options.h"
#include "RankIndex.h"
#include "Redis.h"
#include "Worker.h"

static const char* cHelp = R"(tufton-verify [options]
  --db CONNINFO      PostgreSQL connection (libpq string or URL; default: $TUFTON_DB)
  --redis HOST:PORT  the rank index to add accepted scores to (as the servers use)
  --data DIR         the game's data (default ./data of this build)
  --poll-ms N        how often to look at an empty queue (default 200)
  --once             verify what is due, then exit
)";

static std::atomic<bool> gStop{false};

int main(int argc, char** argv) {
  try {
    svc::Args args(argc, argv);
    if (args.Flag("--help")) {
      std::fputs(cHelp, stdout);
      return 0;
    }
    const char* envDb = std::getenv("TUFTON_DB");
    std::string conninfo = args.Get("--db", envDb ? envDb : "");
    std::string redisAddr = args.Get("--redis", "");
    std::string data = args.Get("--data", std::string(TUFTON_SOURCE_DIR) + "/data");
    int pollMs = static_cast<int>(args.Int("--poll-ms", 200, 1, 60000));
    bool once = args.Flag("--once");
    args.Done();
    if (conninfo.empty()) throw std::runtime_error("no database: give --db or set TUFTON_DB");
    signal(SIGINT, [](int) { gStop = true; });
    signal(SIGTERM, [](int) { gStop = true; });

    svc::GameReplayChecker checker(data);
    std::unique_ptr<svc::Db> db;
    std::unique_ptr<svc::Redis> redis;
    std::unique_ptr<svc::RedisRankIndex> index;
    std::printf("tufton-verify: verifying replays of game version %s\n", checker.KnownVersions().front().c_str());
    std::fflush(stdout);
    long long done = 0;
    int backoffMs = pollMs;
    // Set while Redis is away: scores accepted from then on are written again once it is back.
    std::optional<std::string> indexGapSince;
    while (!gStop) {
      try {
        if (!db) {
          db = std::make_unique<svc::Db>(conninfo);
          svc::ApplyMigrations(*db);  // a worker may start before any server
        }
        if (!redisAddr.empty() && !redis) {
          std::string host;
          int port = 0;
          svc::SplitHostPort(redisAddr, host, port);
          redis = std::make_unique<svc::Redis>(host, port);
          index = std::make_unique<svc::RedisRankIndex>(*redis);
          if (indexGapSince) {
            long long n = svc::ReapplyToRedisIndex(*db, *redis, *indexGapSince);
            std::printf("tufton-verify: Redis is back; %lld best scores written to it again\n", n);
            std::fflush(stdout);
            indexGapSince.reset();
          }
        }
        if (svc::VerifyOne(*db, checker, index.get())) {
          ++done;
          backoffMs = pollMs;
          continue;
        }
        if (once) break;
      } catch (const svc::DbError& e) {
        std::fprintf(stderr, "tufton-verify: %s\n", e.what());
        db.reset();  // a new connection next time, after a pause that grows to 10 s
        backoffMs = std::min(backoffMs * 2, 10000);
      } catch (const svc::RedisError& e) {
        std::fprintf(stderr, "tufton-verify: %s\n", e.what());
        if (!indexGapSince && db) {
          try {
            indexGapSince = db->Exec("SELECT (now() - interval '10 minutes')::text").Text(0, 0);
          } catch (const svc::DbError&) {
            indexGapSince = "-infinity";
          }
        }
        redis.reset();
        index.reset();
        backoffMs = std::min(backoffMs * 2, 10000);
      }
      for (int slept = 0; slept < backoffMs && !gStop; slept += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("tufton-verify: stopped after %lld verdicts\n", done);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tufton-verify: %s\n", e.what());
    return 1;
  }
}
