#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace svc {

// Requests per key per window (a minute by default), counted in fixed windows. Kept in the
// server's memory: behind a load balancer each server counts its own share, so the limits
// a deployment sets are per server (see the README).
class RateLimiter {
 public:
  explicit RateLimiter(std::chrono::seconds window = std::chrono::seconds(60)) : window_(window) {}
  // True when this request fits under `limit`; otherwise false with the seconds to wait.
  bool Allow(const std::string& key, int64_t limit, int64_t& retryAfter);

 private:
  struct Count {
    int64_t window = -1;
    int64_t n = 0;
  };
  static constexpr int cShards = 16;
  struct Shard {
    std::mutex m;
    std::unordered_map<std::string, Count> counts;
    int64_t swept = -1;
  };
  std::chrono::seconds window_;
  Shard shards_[cShards];
};

}  // namespace svc
