#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "engine/services/GamesService.h"

namespace eng {

// The requests a games-service client has out, kept so that each is answered exactly once
// on the pumping thread: with its answer when the answer comes (from any thread) before
// its deadline, else TimedOut at the first Pump after the deadline. An answer that comes
// after that is dropped.
class ServiceRequests {
 public:
  using Clock = std::chrono::steady_clock;
  using Ticket = uint64_t;

  explicit ServiceRequests(double timeoutSeconds = GamesServiceClient::cRequestTimeout) : timeout_(timeoutSeconds) {}

  // A request asked now; `failed` answers it when it times out (or is cancelled).
  Ticket Open(std::function<void(const ServiceResult&)> failed, Clock::time_point now = Clock::now());
  // From any thread: the answer to `ticket`, run at the next Pump unless it timed out.
  void Answer(Ticket ticket, std::function<void()> deliver);
  // On the pumping thread: the answers that came in before this call, then the time-outs.
  // Answers given while these run wait for the next Pump.
  void Pump(Clock::time_point now = Clock::now());
  // Answers every request still out with `status` at the next Pump (a client going away).
  void FailAll(ServiceStatus status, const std::string& message);
  size_t Outstanding() const;

 private:
  struct Open_ {
    Clock::time_point deadline;
    std::function<void(const ServiceResult&)> failed;
  };
  double timeout_;
  mutable std::mutex mutex_;
  Ticket next_ = 1;
  std::map<Ticket, Open_> open_;
  std::vector<std::pair<Ticket, std::function<void()>>> arrived_;
};

}  // namespace eng
