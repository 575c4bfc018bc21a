#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "app/Observable/Scheduler.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"

namespace vantrel {
namespace {

namespace pd = platform::dispatch;
using namespace std::chrono_literals;

TEST(DispatchTimeIntervalTest, ConvertsWithUnitFactors) {
  struct Case {
    DispatchTimeInterval interval;
    double seconds;
    pd::Duration duration;
  };
  const Case cases[] = {
      {DispatchTimeInterval::seconds(2), 2.0, 2s},
      {DispatchTimeInterval::milliseconds(1500), 1.5, 1500ms},
      {DispatchTimeInterval::microseconds(250), 0.00025, 250us},
      {DispatchTimeInterval::nanoseconds(7), 7e-9, 7ns},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.interval.asSeconds(), c.seconds);
    EXPECT_EQ(c.interval.asDuration(), c.duration);
  }
  EXPECT_TRUE(std::isinf(DispatchTimeInterval::never().asSeconds()));
  EXPECT_FALSE(DispatchTimeInterval::never().asDuration().has_value());
  // Huge counts saturate rather than wrap around to a past deadline.
  EXPECT_GT(DispatchTimeInterval::seconds(INT64_MAX / 10).asDuration(), pd::Duration::zero());
}

class MainSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { pd::MainRunLoop::runUntilIdle(); }
  pd::ScopedManualClock clock;
};

TEST_F(MainSchedulerTest, WorkRunsFromTheRunLoopNotInsideTheCall) {
  int runs = 0;
  Scheduler::main().schedule([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  pd::MainRunLoop::pump();
  EXPECT_EQ(runs, 1);
}

TEST_F(MainSchedulerTest, DelayedWorkRunsWhenTheClockReachesTheDeadline) {
  std::vector<int> order;
  auto main = Scheduler::main();
  main.schedule([&] { order.push_back(2); }, DispatchTimeInterval::milliseconds(200));
  main.schedule([&] { order.push_back(1); }, DispatchTimeInterval::milliseconds(100));
  main.schedule([&] { order.push_back(0); }, DispatchTimeInterval::seconds(0));
  pd::MainRunLoop::runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0}));
  clock->advance(150ms);
  pd::MainRunLoop::runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  clock->advance(50ms);
  pd::MainRunLoop::runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainSchedulerTest, NeverDelayDoesNotRunOrKeepATimer) {
  int runs = 0;
  const size_t timersBefore = clock->pendingTimers();
  Scheduler::main().schedule([&] { ++runs; }, DispatchTimeInterval::never());
  EXPECT_EQ(clock->pendingTimers(), timersBefore);
  clock->advance(std::chrono::hours(24 * 365));
  pd::MainRunLoop::runUntilIdle();
  EXPECT_EQ(runs, 0);
}

TEST(SchedulerTest, SharedSchedulersUseOneQueueEachWithTheirLabels) {
  EXPECT_EQ(Scheduler::serial().target(), Scheduler::serial().target());
  EXPECT_EQ(Scheduler::concurrent().target(), Scheduler::concurrent().target());
  EXPECT_EQ(Scheduler::main().target(), Scheduler::main().target());
  EXPECT_EQ(Scheduler::sharedSerial()->scheduler().queue()->label(), "com.zintra.Vantrel.common.serialQueue");
  EXPECT_TRUE(Scheduler::sharedSerial()->scheduler().queue()->isSerial());
  EXPECT_EQ(Scheduler::sharedConcurrent()->scheduler().queue()->label(), "com.zintra.Vantrel.common.concurrentQueue");
  EXPECT_FALSE(Scheduler::sharedConcurrent()->scheduler().queue()->isSerial());
  EXPECT_EQ(Scheduler::serial().kind(), Scheduler::Kind::Serial);
}

TEST(SchedulerTest, SerialWorkRunsInOrderWithoutOverlap) {
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  // Shared with the works: the last leave() may still be signalling after
  // wait() has returned here.
  auto group = std::make_shared<pd::DispatchGroup>();
  constexpr int kWorks = 50;
  for (int i = 0; i < kWorks; ++i) group->enter();
  for (int i = 0; i < kWorks; ++i) {
    Scheduler::serial().schedule([&, group, i] {
      if (running.fetch_add(1) != 0) overlapped = true;
      order.push_back(i);
      running.fetch_sub(1);
      group->leave();
    });
  }
  ASSERT_TRUE(group->wait(std::chrono::seconds(10)));
  EXPECT_FALSE(overlapped.load());
  ASSERT_EQ(order.size(), static_cast<size_t>(kWorks));
  for (int i = 0; i < kWorks; ++i) EXPECT_EQ(order[i], i);
}

TEST(SchedulerTest, DispatchQueueSchedulerRunsOnItsQueueAfterTheDelay) {
  pd::ScopedManualClock clock;
  auto queue = pd::DispatchQueue::createSerial("test.scheduler.queue");
  auto scheduler = Scheduler::dispatchQueue(queue);
  pd::DispatchSemaphore done;
  std::atomic<bool> onQueue{false};
  scheduler.schedule([&] {
    onQueue = queue->isCurrent();
    done.signal();
  }, DispatchTimeInterval::seconds(1));
  EXPECT_FALSE(done.wait(pd::Duration::zero()));
  clock->advance(1s);
  ASSERT_TRUE(done.wait(std::chrono::seconds(10)));
  EXPECT_TRUE(onQueue.load());
}

TEST(SchedulerTest, CustomForwardsBothOperationsUnchanged) {
  struct RecordingScheduler : SchedulerType {
    void schedule(Work work) override {
      ++immediate;
      work();
    }
    void schedule(Work work, DispatchTimeInterval after) override {
      delays.push_back(after);
      work();
    }
    int immediate = 0;
    std::vector<DispatchTimeInterval> delays;
  };
  auto recorder = std::make_shared<RecordingScheduler>();
  auto scheduler = Scheduler::custom(recorder);
  int runs = 0;
  scheduler.schedule([&] { ++runs; });
  scheduler.schedule([&] { ++runs; }, DispatchTimeInterval::microseconds(3));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(recorder->immediate, 1);
  ASSERT_EQ(recorder->delays.size(), 1u);
  EXPECT_EQ(recorder->delays[0], DispatchTimeInterval::microseconds(3));
  EXPECT_EQ(scheduler.kind(), Scheduler::Kind::Custom);
}

}  // namespace
}  // namespace vantrel
