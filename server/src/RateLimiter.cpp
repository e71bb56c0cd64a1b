#include "RateLimiter.h"

#include <functional>

namespace svc {

bool RateLimiter::Allow(const std::string& key, int64_t limit, int64_t& retryAfter) {
  using namespace std::chrono;
  int64_t now = duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
  int64_t len = window_.count();
  int64_t w = now / len;
  Shard& s = shards_[std::hash<std::string>{}(key) % cShards];
  std::lock_guard lock(s.m);
  if (s.swept != w) {  // old windows go once per window, so the map stays the size of the active keys
    std::erase_if(s.counts, [w](const auto& kv) { return kv.second.window != w; });
    s.swept = w;
  }
  Count& c = s.counts[key];
  if (c.window != w) c = {w, 0};
  if (c.n >= limit) {
    retryAfter = (w + 1) * len - now;
    if (retryAfter < 1) retryAfter = 1;
    return false;
  }
  ++c.n;
  return true;
}

}  // namespace svc
