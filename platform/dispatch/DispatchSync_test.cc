#include "platform/dispatch/DispatchSync.h"

#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"

namespace platform::dispatch {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ManualClockTest, FiresTimersInDeadlineOrderIncludingOnesScheduledWhileFiring) {
  ManualClock clock;
  std::vector<std::string> fired;
  auto t0 = clock.now();
  clock.schedule(t0 + seconds(3), [&] { fired.push_back("3s"); });
  clock.schedule(t0 + seconds(1), [&] {
    fired.push_back("1s");
    clock.schedule(clock.now() + seconds(1), [&] { fired.push_back("2s"); });
  });
  auto cancelled = clock.schedule(t0 + seconds(2), [&] { fired.push_back("cancelled"); });
  EXPECT_TRUE(clock.cancel(cancelled));
  EXPECT_FALSE(clock.cancel(cancelled));
  clock.advance(seconds(5));
  EXPECT_EQ(fired, (std::vector<std::string>{"1s", "2s", "3s"}));
  EXPECT_EQ(clock.now(), t0 + seconds(5));
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(TimerSourceTest, RepeatsOnItsIntervalUntilCancelled) {
  ScopedManualClock clock;
  auto timer = TimerSource::create(DispatchQueue::main());
  int ticks = 0;
  bool cancelHandlerRan = false;
  timer->setEventHandler([&] { ++ticks; });
  timer->setCancelHandler([&] { cancelHandlerRan = true; });
  timer->schedule(seconds(1), seconds(1));
  clock->advance(seconds(5));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ticks, 0) << "a timer source starts suspended";
  timer->resume();
  // The start time is absolute: the overdue first tick fires at once, then
  // one per interval without a catch-up burst.
  clock->advance(milliseconds(3500));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ticks, 4);
  timer->suspend();
  clock->advance(seconds(3));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ticks, 4);
  timer->cancel();
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(cancelHandlerRan);
  EXPECT_TRUE(timer->isCancelled());
}

TEST(TimerSourceTest, OneShotFiresOnce) {
  ScopedManualClock clock;
  auto timer = TimerSource::create(DispatchQueue::main());
  int ticks = 0;
  timer->setEventHandler([&] { ++ticks; });
  timer->schedule(milliseconds(10));
  timer->resume();
  clock->advance(seconds(1));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ticks, 1);
}

TEST(DispatchGroupTest, NotifyRunsWhenTheLastMemberLeaves) {
  DispatchGroup group;
  bool notified = false;
  group.enter();
  group.enter();
  group.notify(DispatchQueue::main(), [&] { notified = true; });
  group.leave();
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(notified);
  group.leave();
  group.leave();  // unbalanced: ignored
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(notified);
  EXPECT_TRUE(group.wait(milliseconds(0)));
}

TEST(DispatchSemaphoreTest, CountsSignalsAndTimesOut) {
  DispatchSemaphore sem(1);
  EXPECT_TRUE(sem.wait(milliseconds(0)));
  EXPECT_FALSE(sem.wait(milliseconds(1)));
  sem.signal();
  EXPECT_TRUE(sem.wait());
}

}  // namespace
}  // namespace platform::dispatch
