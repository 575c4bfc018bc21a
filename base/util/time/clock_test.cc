#include "base/util/time/clock.h"

#include <thread>

#include "absl/synchronization/mutex.h"
#include "absl/time/clock.h"
#include "base/util/time/simulated_clock.h"
#include "gtest/gtest.h"

namespace util {
namespace {

TEST(RealTimeClockTest, IsOneProcessWideInstanceReadingAbseilTime) {
  Clock* clock = Clock::RealClock();
  EXPECT_EQ(clock, Clock::RealClock());
  absl::Time before = absl::Now();
  absl::Time now = clock->TimeNow();
  EXPECT_GE(now, before);
  EXPECT_LE(now, absl::Now());
}

TEST(RealTimeClockTest, SleepUntilThePastReturnsAtOnce) {
  Clock* clock = Clock::RealClock();
  absl::Time start = absl::Now();
  clock->SleepUntil(start - absl::Hours(1));
  clock->Sleep(-absl::Seconds(5));
  EXPECT_LT(absl::Now() - start, absl::Seconds(1));
}

TEST(RealTimeClockTest, AwaitWithDeadlineReportsConditionOrTimeout) {
  Clock* clock = Clock::RealClock();
  absl::Mutex mu;
  bool flag = true;
  absl::MutexLock l(&mu);
  EXPECT_TRUE(clock->AwaitWithDeadline(&mu, absl::Condition(&flag), absl::InfinitePast()));
  flag = false;
  EXPECT_FALSE(clock->AwaitWithDeadline(&mu, absl::Condition(&flag), absl::Now()));
}

TEST(RealTimeClockDeathTest, DestroyingOneStopsTheProcess) {
  EXPECT_DEATH({ RealTimeClock clock; }, "RealTimeClock should never be destroyed");
}

TEST(SimulatedClockTest, AwaitReturnsFalseOnlyWhenTimeIsAdvancedPastTheDeadline) {
  SimulatedClock clock;
  absl::Time deadline = clock.TimeNow() + absl::Seconds(10);
  absl::Mutex mu;
  bool flag = false;
  bool result = true;
  std::thread waiter([&] {
    absl::MutexLock l(&mu);
    result = clock.AwaitWithDeadline(&mu, absl::Condition(&flag), deadline);
  });
  clock.WaitForWaiters(1);
  clock.AdvanceTime(absl::Seconds(9));
  EXPECT_EQ(clock.NumWaiters(), 1);
  clock.AdvanceTime(absl::Seconds(1));
  waiter.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(clock.NumWaiters(), 0);
}

TEST(SimulatedClockTest, AwaitReturnsTrueWhenTheConditionBecomesTrue) {
  SimulatedClock clock;
  absl::Mutex mu;
  bool flag = false;
  bool result = false;
  std::thread waiter([&] {
    absl::MutexLock l(&mu);
    result = clock.AwaitWithDeadline(&mu, absl::Condition(&flag), clock.TimeNow() + absl::Hours(1));
  });
  clock.WaitForWaiters(1);
  {
    absl::MutexLock l(&mu);
    flag = true;
  }
  waiter.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(clock.NumWaiters(), 0);
}

TEST(SimulatedClockTest, SleepEndsWhenTimeReachesTheWakeUpTime) {
  SimulatedClock clock;
  absl::Time start = clock.TimeNow();
  absl::Time woke;
  std::thread sleeper([&] {
    clock.Sleep(absl::Seconds(3));
    woke = clock.TimeNow();
  });
  clock.WaitForWaiters(1);
  clock.AdvanceTime(absl::Seconds(2));
  clock.AdvanceTime(absl::Seconds(2));
  sleeper.join();
  EXPECT_EQ(woke, start + absl::Seconds(4));
  clock.SleepUntil(start);  // in the past: returns at once
}

TEST(SimulatedClockTest, TimeNeverMovesBackward) {
  SimulatedClock clock;
  absl::Time start = clock.TimeNow();
  clock.SetTime(start - absl::Seconds(1));
  clock.AdvanceTime(-absl::Seconds(1));
  EXPECT_EQ(clock.TimeNow(), start);
}

}  // namespace
}  // namespace util
