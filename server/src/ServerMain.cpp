// tufton-server: the online games service's HTTP API.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Api.h"
#include "Catalog.h"
#include "Db.h"
#include "HttpServer.h"
#include "Migrations.h"
#include "Options.h"
#include "RankIndex.h"
#include "Redis.h"

static const char* cHelp = R"(tufton-server [options]
  --db CONNINFO          PostgreSQL connection (libpq string or URL; default: $TUFTON_DB)
  --listen ADDR          address to listen on (default 127.0.0.1)
  --port N               port (default 8080; 0 takes a free one)
  --port-file FILE       write the port listened on to FILE once serving
  --cert FILE --key FILE TLS certificate chain and private key (PEM); needed off loopback
  --redis HOST:PORT      keep the rank index in Redis (rebuilt from PostgreSQL at start)
  --threads N            threads serving requests (default 8)
  --max-connections N    open connections at most (default 1024)
  --trusted-proxy ADDR   the load balancer's address: its requests are counted against
                         the last address of their X-Forwarded-For
  --token-seconds N      session lifetime (default 3600)
  --session-cache-ms N   how long a looked-up session is trusted before asking the
                         database again (default 3000; a sign-out elsewhere shows within it)
  --limit-address N      requests a minute per address (default 1200)
  --limit-player N       requests a minute per player (default 600)
  --limit-submissions N  score submissions a minute per player (default 60)
  --cors-origin ORIGIN   a browser origin allowed to call (repeatable; default the
                         browser build's http://127.0.0.1:8018 and http://localhost:8018)
  --data DIR             the game's data (for the achievement catalog; default ./data)
  --game-version V       a game version the workers verify (repeatable; default this build's)
)";

static bool IsLoopback(const std::string& a) {
  return a == "::1" || a == "localhost" || a.rfind("127.", 0) == 0;
}

int main(int argc, char** argv) {
  try {
    svc::Args args(argc, argv);
    if (args.Flag("--help")) {
      std::fputs(cHelp, stdout);
      return 0;
    }
    svc::ApiConfig api;
    svc::HttpConfig http;
    const char* envDb = std::getenv("TUFTON_DB");
    api.conninfo = args.Get("--db", envDb ? envDb : "");
    http.address = args.Get("--listen", "127.0.0.1");
    http.port = static_cast<int>(args.Int("--port", 8080, 0, 65535));
    std::string portFile = args.Get("--port-file", "");
    http.certFile = args.Get("--cert", "");
    http.keyFile = args.Get("--key", "");
    std::string redis = args.Get("--redis", "");
    http.threads = static_cast<int>(args.Int("--threads", 8, 1, 256));
    http.maxConnections = static_cast<int>(args.Int("--max-connections", 1024, 1, 1000000));
    http.trustedProxy = args.Get("--trusted-proxy", "");
    api.tokenSeconds = args.Int("--token-seconds", 3600, 1, 30 * 86400);
    api.sessionCache = std::chrono::milliseconds(args.Int("--session-cache-ms", 3000, 0, 60000));
    api.perAddressPerMinute = args.Int("--limit-address", 1200, 1, 1'000'000'000);
    api.perPlayerPerMinute = args.Int("--limit-player", 600, 1, 1'000'000'000);
    api.submissionsPerPlayerPerMinute = args.Int("--limit-submissions", 60, 1, 1'000'000'000);
    api.corsOrigins = args.All("--cors-origin");
    if (api.corsOrigins.empty()) api.corsOrigins = {"http://127.0.0.1:8018", "http://localhost:8018"};
    std::string data = args.Get("--data", std::string(TUFTON_SOURCE_DIR) + "/data");
    api.versions = args.All("--game-version");
    if (api.versions.empty()) api.versions = {TUFTON_VERSION};
    args.Done();
    if (api.conninfo.empty()) throw std::runtime_error("no database: give --db or set TUFTON_DB");
    if (http.certFile.empty() != http.keyFile.empty()) throw std::runtime_error("--cert and --key go together");
    if (http.certFile.empty() && !IsLoopback(http.address))
      throw std::runtime_error("plain HTTP only on a loopback address: give --cert and --key to listen on " +
                               http.address);
    if (!redis.empty()) svc::SplitHostPort(redis, api.redisHost, api.redisPort);
    api.achievementIds = svc::LoadAchievementIds(data + "/services.json");

    {
      svc::Db db(api.conninfo);
      for (int v : svc::ApplyMigrations(db)) std::printf("tufton-server: applied schema version %d\n", v);
      if (!api.redisHost.empty()) {
        svc::Redis r(api.redisHost, api.redisPort);
        long long n = svc::RebuildRedisIndex(db, r);
        std::printf("tufton-server: rank index in Redis rebuilt (%lld entries)\n", n);
      }
    }

    // Signals are taken by one thread, so Ctrl+C stops the server between requests.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signal(SIGPIPE, SIG_IGN);

    svc::Api handler(api);
    svc::HttpServer server(http, handler);
    std::string scheme = http.certFile.empty() ? "http" : "https";
    std::string host = http.address.find(':') != std::string::npos ? "[" + http.address + "]" : http.address;
    std::printf("tufton-server: serving %s://%s:%d/\n", scheme.c_str(), host.c_str(), server.Port());
    std::fflush(stdout);
    if (!portFile.empty()) {
      std::string tmp = portFile + ".tmp";
      std::ofstream(tmp) << server.Port() << "\n";
      std::rename(tmp.c_str(), portFile.c_str());
    }
    // Old sessions go now and then, so the table holds only the living ones.
    std::mutex m;
    std::condition_variable cv;
    bool stopping = false;
    std::thread sweeper([&] {
      std::unique_lock lock(m);
      while (!cv.wait_for(lock, std::chrono::minutes(10), [&] { return stopping; })) {
        try {
          svc::Db db(api.conninfo);
          db.Run("DELETE FROM sessions WHERE expires_at < now() - interval '1 hour'");
        } catch (const std::exception& e) {
          std::fprintf(stderr, "tufton-server: could not sweep old sessions: %s\n", e.what());
        }
      }
    });
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&set, &sig);
      server.Stop();
    });
    server.Run();
    {
      std::lock_guard lock(m);
      stopping = true;
    }
    cv.notify_all();
    sweeper.join();
    std::printf("tufton-server: stopped\n");
    waiter.join();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tufton-server: %s\n", e.what());
    return 1;
  }
}
