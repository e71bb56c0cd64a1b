#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RateLimiter.h"

namespace svc {

struct ApiConfig {
  std::string conninfo;          // libpq connection string
  std::string redisHost;         // empty: ranks straight from PostgreSQL
  int redisPort = 6379;
  int64_t tokenSeconds = 3600;
  int64_t perAddressPerMinute = 1200;
  int64_t perPlayerPerMinute = 600;
  int64_t submissionsPerPlayerPerMinute = 60;
  std::set<std::string> achievementIds;
  std::vector<std::string> corsOrigins;
  std::vector<std::string> versions;  // game versions the workers verify (health)
  // How long a server trusts a session it has looked up before asking PostgreSQL again:
  // a sign-out on another server takes effect here within this time. Expiry stays exact.
  std::chrono::milliseconds sessionCache{3000};
};

inline constexpr size_t cMaxBody = 16 * 1024;
inline constexpr size_t cMaxSubmissionBody = 64 * 1024;
inline constexpr size_t cMaxReplayBytes = 32 * 1024;

struct Request {
  std::string method, target, body, authorization, origin, remote;
};

struct Response {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

// The service's routes, apart from HTTP's transport: a request in, a response out. Safe to
// call from many threads; each call borrows its own database (and Redis) connection.
class Api {
 public:
  explicit Api(ApiConfig config);
  ~Api();
  Response Handle(const Request& req);
  // The largest body the route of this request line accepts.
  static size_t BodyLimit(const std::string& method, const std::string& target);

 private:
  struct Conn;
  struct Call;
  std::unique_ptr<Conn> Borrow();
  void Return(std::unique_ptr<Conn> c);
  Response Route(Call& call);
  Response Session(Call& c);
  Response SignOut(Call& c);
  Response Me(Call& c);
  Response Rename(Call& c);
  Response SubmitScore(Call& c);
  Response ScoreStatus(Call& c, const std::string& id);
  Response ReplayFile(Call& c, const std::string& id);
  Response Board(Call& c, const std::string& board, const std::string& period, const std::string& view);
  Response GetAchievements(Call& c);
  Response PostAchievements(Call& c);
  Response Health(Call& c);
  bool Authenticate(Call& c, Response& fail, bool required = true);

  struct CachedSession {
    int64_t player = 0;
    std::string name;
    int64_t expiresAt = 0;  // seconds since the epoch
    std::chrono::steady_clock::time_point lookedUp;
  };
  std::optional<CachedSession> CachedToken(const std::string& tokenHash);
  void CacheToken(const std::string& tokenHash, CachedSession s);
  void ForgetToken(const std::string& tokenHash);

  ApiConfig cfg_;
  RateLimiter limiter_;
  std::mutex sessionMutex_;
  std::unordered_map<std::string, CachedSession> sessions_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Conn>> pool_;
};

}  // namespace svc
