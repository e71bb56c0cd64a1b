#include "engine/services/ServiceRequests.h"

namespace eng {

ServiceRequests::Ticket ServiceRequests::Open(std::function<void(const ServiceResult&)> failed, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Ticket t = next_++;
  const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout_));
  open_[t] = Open_{now + wait, std::move(failed)};
  return t;
}

void ServiceRequests::Answer(Ticket ticket, std::function<void()> deliver) {
  std::lock_guard<std::mutex> lock(mutex_);
  arrived_.emplace_back(ticket, std::move(deliver));
}

void ServiceRequests::Pump(Clock::time_point now) {
  std::vector<std::pair<Ticket, std::function<void()>>> arrived;
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    arrived.swap(arrived_);
    for (auto& [ticket, deliver] : arrived) {
      // Only the first answer of a request still out is delivered.
      if (open_.erase(ticket)) due.push_back(std::move(deliver));
    }
    for (auto it = open_.begin(); it != open_.end();) {
      if (it->second.deadline <= now) {
        due.push_back([failed = std::move(it->second.failed)] {
          if (failed) failed(ServiceResult::Failure(ServiceStatus::TimedOut, "no answer in time"));
        });
        it = open_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: an answer may ask something new.
  for (auto& answer : due) answer();
}

void ServiceRequests::FailAll(ServiceStatus status, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [ticket, open] : open_)
    arrived_.emplace_back(ticket, [failed = open.failed, status, message] {
      if (failed) failed(ServiceResult::Failure(status, message));
    });
}

size_t ServiceRequests::Outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_.size();
}

}  // namespace eng
