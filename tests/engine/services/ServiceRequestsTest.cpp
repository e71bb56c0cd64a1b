// The games-service contract's bookkeeping: each request answered exactly once on the
// pumping thread, a lost answer turned into a time-out, a late answer dropped; and the
// caller's back-off between tries.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/services/GamesService.h"
#include "engine/services/ServiceRequests.h"

namespace {

using Clock = eng::ServiceRequests::Clock;
using namespace std::chrono_literals;

TEST(ServiceRequests, EachRequestIsAnsweredOnceOnThePumpingThreadOrTimesOut) {
  eng::ServiceRequests requests(15.0);
  const Clock::time_point t0 = Clock::now();
  std::vector<std::string> heard;
  auto note = [&](const char* who) {
    return [&heard, who](const eng::ServiceResult& r) { heard.push_back(std::string(who) + ":" + eng::ServiceResult::StatusName(r.status)); };
  };
  const auto answered = requests.Open(note("answered"), t0);
  const auto lost = requests.Open(note("lost"), t0);
  const auto late = requests.Open(note("late"), t0);
  const std::thread::id pumping = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread worker([&] {
    requests.Answer(answered, [&] {
      ranOn = std::this_thread::get_id();
      heard.push_back("answered:ok");
    });
    requests.Answer(answered, [&] { heard.push_back("answered twice"); });
  });
  worker.join();
  EXPECT_TRUE(heard.empty());  // nothing runs until the pump
  requests.Pump(t0 + 1s);
  EXPECT_EQ(heard, (std::vector<std::string>{"answered:ok"}));
  EXPECT_EQ(ranOn, pumping);
  EXPECT_EQ(requests.Outstanding(), 2u);

  requests.Pump(t0 + 14s);
  EXPECT_EQ(heard.size(), 1u);
  requests.Pump(t0 + 15s);  // both others are overdue now
  EXPECT_EQ(heard, (std::vector<std::string>{"answered:ok", "lost:timed out", "late:timed out"}));
  requests.Answer(late, [&] { heard.push_back("late answer"); });
  requests.Pump(t0 + 16s);
  EXPECT_EQ(heard.size(), 3u);  // dropped: the request had its answer
  EXPECT_EQ(requests.Outstanding(), 0u);
  (void)lost;
}

TEST(ServiceRequests, AnAnswerGivenWhileAnswersRunWaitsForTheNextPump) {
  eng::ServiceRequests requests;
  int second = 0;
  const auto first = requests.Open({});
  requests.Answer(first, [&] {
    const auto next = requests.Open({});
    requests.Answer(next, [&] { ++second; });
  });
  requests.Pump();
  EXPECT_EQ(second, 0);
  requests.Pump();
  EXPECT_EQ(second, 1);
}

TEST(ServiceBackoff, DoublesUpToItsCapAndTakesTheServicesHint) {
  eng::ServiceBackoff b(1, 60);
  const auto busy = eng::ServiceResult::Failure(eng::ServiceStatus::Unavailable, "busy");
  std::vector<double> waits;
  for (int i = 0; i < 9; ++i) waits.push_back(b.Next(busy));
  EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
  auto hinted = busy;
  hinted.retryAfterSeconds = 7;
  EXPECT_EQ(b.Next(hinted), 7);
  hinted.retryAfterSeconds = 1e9;
  EXPECT_EQ(b.Next(hinted), 3600);
  b.Reset();
  EXPECT_EQ(b.Next(busy), 1);
}

}  // namespace
