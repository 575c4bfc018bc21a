#include "platform/dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/dispatch/GroupClockWait.h"
#include "platform/dispatch/MainRunLoop.h"

namespace platform::dispatch {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class RunLoopTest : public ::testing::Test {
 protected:
  void advance(Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }
  std::shared_ptr<RunLoopTimer> mainTimer(double interval, bool repeats, int& count,
                                          const RunLoopMode& mode = kRunLoopDefaultMode) {
    auto timer = RunLoopTimer::create(interval, repeats, [&count](RunLoopTimer&) { ++count; });
    RunLoop::main()->addTimer(timer, mode);
    return timer;
  }

  ScopedManualClock clock;
};

TEST_F(RunLoopTest, OneShotFiresOnceAtItsDateAndThenIsInvalid) {
  int fired = 0;
  auto timer = mainTimer(2, false, fired);
  EXPECT_EQ(timer->fireDate(), clock->now() + seconds(2));
  advance(milliseconds(1999));
  EXPECT_EQ(fired, 0);
  advance(milliseconds(1));
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->isValid());
  advance(seconds(10));
  timer->invalidate();  // after firing: harmless
  timer->fire();        // invalid: does nothing
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, RepeatingFiresEveryIntervalUntilInvalidated) {
  int fired = 0;
  auto timer = mainTimer(1, true, fired);
  for (int i = 0; i < 3; ++i) advance(seconds(1));
  EXPECT_EQ(fired, 3);
  // A manual fire runs the action but keeps the schedule.
  const TimePoint next = timer->fireDate();
  timer->fire();
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(timer->fireDate(), next);
  timer->invalidate();
  timer->invalidate();
  EXPECT_FALSE(timer->isValid());
  advance(seconds(5));
  EXPECT_EQ(fired, 4);
}

TEST_F(RunLoopTest, ReleasingTheCallersReferenceDoesNotStopTheTimer) {
  int fired = 0;
  mainTimer(1, false, fired).reset();
  advance(seconds(1));
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, SetFireDateMovesTheTimer) {
  int fired = 0;
  auto timer = mainTimer(1, false, fired);
  timer->setFireDate(clock->now() + seconds(5));
  advance(seconds(4));
  EXPECT_EQ(fired, 0);
  advance(seconds(1));
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, TimersFireOnlyInTheirModes) {
  const RunLoopMode tracking = "tracking";
  int inTracking = 0, inCommon = 0, inDefault = 0;
  mainTimer(1, false, inTracking, tracking);
  mainTimer(1, false, inCommon, kRunLoopCommonModes);
  mainTimer(1, false, inDefault);

  // Draining the main queue runs the default mode.
  advance(seconds(1));
  EXPECT_EQ(inDefault, 1);
  EXPECT_EQ(inCommon, 1);
  EXPECT_EQ(inTracking, 0);

  // The tracking timer waited, due, until the loop ran in its mode.
  ASSERT_TRUE(RunLoop::main()->runMode(tracking, clock->now()));
  EXPECT_EQ(inTracking, 1);
  EXPECT_EQ(RunLoop::main()->currentMode(), kRunLoopDefaultMode);

  // A common-modes timer runs in a mode once that mode joins the common set.
  int commonInTracking = 0;
  mainTimer(1, false, commonInTracking, kRunLoopCommonModes);
  clock->advance(seconds(1));
  RunLoop::main()->runMode(tracking, clock->now());
  EXPECT_EQ(commonInTracking, 0);
  RunLoop::main()->addCommonMode(tracking);
  RunLoop::main()->runMode(tracking, clock->now());
  EXPECT_EQ(commonInTracking, 1);
}

TEST_F(RunLoopTest, BackgroundLoopNeverRunNeverFires) {
  std::atomic<int> fired = 0;
  std::shared_ptr<RunLoopTimer> timer;
  std::thread([&] {
    timer = RunLoopTimer::create(1, false, [&](RunLoopTimer&) { ++fired; });
    RunLoop::current()->addTimer(timer, kRunLoopDefaultMode);
    EXPECT_NE(RunLoop::current(), RunLoop::main());
  }).join();
  advance(seconds(5));
  EXPECT_EQ(fired, 0);
}

TEST_F(RunLoopTest, BackgroundLoopFiresOnItsThreadWhileRun) {
  std::promise<void> scheduled;
  std::thread::id firedOn;
  std::thread worker([&] {
    auto loop = RunLoop::current();
    auto timer = RunLoopTimer::create(1, false, [&](RunLoopTimer&) {
      firedOn = std::this_thread::get_id();
      loop->stop();
    });
    loop->addTimer(timer, kRunLoopDefaultMode);
    scheduled.set_value();
    loop->runMode(kRunLoopDefaultMode, clock->now() + seconds(60));
  });
  scheduled.get_future().wait();
  clock->advance(seconds(1));
  const std::thread::id workerID = worker.get_id();
  worker.join();
  EXPECT_EQ(firedOn, workerID);
}

TEST_F(RunLoopTest, RunModeFromAnotherThreadRunsNothing) {
  bool result = true;
  std::thread([&] { result = RunLoop::main()->runMode(kRunLoopDefaultMode, clock->now()); }).join();
  EXPECT_FALSE(result);
}

TEST_F(RunLoopTest, GroupWaitEndsAtTheClockDeadlineOrWhenTheGroupEmpties) {
  DispatchGroup group;
  group.enter();
  auto timedOut = std::async(std::launch::async, [&] { return waitForGroupUntil(group, clock->now() + seconds(1)); });
  // The deadline is registered on the clock once the waiter is blocked.
  while (clock->pendingTimers() == 0) std::this_thread::yield();
  clock->advance(seconds(1));
  EXPECT_FALSE(timedOut.get());

  auto emptied = std::async(std::launch::async, [&] { return waitForGroupUntil(group, clock->now() + seconds(1)); });
  while (clock->pendingTimers() == 0) std::this_thread::yield();
  group.leave();
  EXPECT_TRUE(emptied.get());
}

}  // namespace
}  // namespace platform::dispatch
