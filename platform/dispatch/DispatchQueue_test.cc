#include "platform/dispatch/DispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"

namespace platform::dispatch {
namespace {

TEST(DispatchQueueTest, SerialQueueRunsBlocksInOrderOneAtATime) {
  auto q = DispatchQueue::createSerial("test.serial");
  std::vector<int> order;
  std::atomic<int> concurrent{0}, maxConcurrent{0};
  DispatchGroup group;
  for (int i = 0; i < 200; ++i) {
    group.async(q, [&, i] {
      int now = ++concurrent;
      maxConcurrent = std::max(maxConcurrent.load(), now);
      order.push_back(i);
      --concurrent;
    });
  }
  ASSERT_TRUE(group.wait(std::chrono::seconds(10)));
  EXPECT_EQ(maxConcurrent.load(), 1);
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

TEST(DispatchQueueTest, ConcurrentQueueRunsBlocksInParallelAndBarrierRunsAlone) {
  auto q = DispatchQueue::createConcurrent("test.concurrent");
  DispatchSemaphore bothStarted;
  std::atomic<int> started{0};
  DispatchGroup group;
  // Two blocks that each wait for the other: only parallel execution finishes.
  for (int i = 0; i < 2; ++i) {
    group.async(q, [&] {
      if (++started == 2) {
        bothStarted.signal();
        bothStarted.signal();
      }
      bothStarted.wait(std::chrono::seconds(5));
    });
  }
  std::atomic<bool> barrierSawOthersDone{false};
  group.enter();
  q->barrierAsync([&] {
    barrierSawOthersDone = started.load() == 2;
    group.leave();
  });
  ASSERT_TRUE(group.wait(std::chrono::seconds(10)));
  EXPECT_TRUE(barrierSawOthersDone.load());
}

TEST(DispatchQueueTest, CurrentQueueAndSpecificsFollowTheTargetChain) {
  static int key;
  auto outer = DispatchQueue::createSerial("outer");
  auto inner = DispatchQueue::create("inner", QueueAttributes::serial(), outer);
  int value = 7;
  outer->setSpecific(&key, &value);
  bool innerCurrent = false, outerCurrent = false;
  void* specific = nullptr;
  std::string label;
  inner->sync([&] {
    innerCurrent = inner->isCurrent();
    outerCurrent = outer->isCurrent();
    specific = DispatchQueue::getSpecificCurrent(&key);
    label = DispatchQueue::current()->label();
  });
  EXPECT_TRUE(innerCurrent);
  EXPECT_TRUE(outerCurrent);
  EXPECT_EQ(specific, &value);
  EXPECT_EQ(label, "inner");
  EXPECT_FALSE(inner->isCurrent());
  EXPECT_EQ(DispatchQueue::current(), nullptr);
}

TEST(DispatchQueueTest, SyncOnTheCurrentSerialQueueRunsInlineInsteadOfDeadlocking) {
  auto q = DispatchQueue::createSerial("reentrant");
  int depth = 0;
  q->sync([&] { q->sync([&] { depth = 2; }); });
  EXPECT_EQ(depth, 2);
}

TEST(DispatchQueueTest, SyncOnAnIdleSerialQueueRunsOnTheCallerAndKeepsOrder) {
  auto q = DispatchQueue::createSerial("sync");
  std::thread::id ranOn;
  q->sync([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  // A busy queue: sync waits for the earlier block, and a block submitted
  // during an inline sync runs after it.
  DispatchSemaphore release;
  std::vector<int> order;
  q->async([&] {
    release.wait(std::chrono::seconds(5));
    order.push_back(1);
  });
  std::thread t([&] { release.signal(); });
  q->sync([&] { order.push_back(2); });
  t.join();
  q->sync([&] {
    q->async([&] { order.push_back(4); });
    order.push_back(3);
  });
  q->sync([] {});
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(DispatchQueueTest, MainQueueRunsOnlyWhenPumped) {
  MainRunLoop::runUntilIdle();
  bool ran = false, onMain = false;
  DispatchQueue::main()->async([&] {
    ran = true;
    onMain = DispatchQueue::main()->isCurrent() && isMainThread();
  });
  EXPECT_FALSE(ran);
  EXPECT_EQ(MainRunLoop::runUntilIdle(), 1u);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(onMain);
}

TEST(DispatchQueueTest, WorkFromBackgroundReachesTheMainQueue) {
  std::atomic<bool> done{false};
  DispatchQueue::global()->async([&] { DispatchQueue::main()->async([&] { done = true; }); });
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return done.load(); }));
}

TEST(DispatchQueueTest, SuspendedQueueHoldsWorkUntilResumed) {
  auto q = DispatchQueue::create("inactive", {QueueKind::Serial, QoS::Utility, true});
  std::atomic<bool> ran{false};
  q->async([&] { ran = true; });
  EXPECT_FALSE(ran.load());
  q->activate();
  q->sync([] {});
  EXPECT_TRUE(ran.load());
}

TEST(DispatchQueueTest, AfterFiresOnTheManualClock) {
  ScopedManualClock clock;
  bool fired = false;
  DispatchQueue::main()->after(std::chrono::seconds(2), [&] { fired = true; });
  clock->advance(std::chrono::milliseconds(1999));
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(fired);
  clock->advance(std::chrono::milliseconds(1));
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(fired);
}

// The timer thread waits for the earliest deadline with the lock released;
// cancelling that timer meanwhile and then waking the thread must not make it
// read the freed entry (the sanitizer build reports the read). Due-now timers
// only: nothing here waits for time to pass.
TEST(RealClockTest, CancellingTheTimerTheThreadWaitsForIsSafe) {
  RealClock clock;
  DispatchSemaphore fired;
  for (int i = 0; i < 100; ++i) {
    const TimerId later = clock.schedule(clock.now() + std::chrono::hours(1), [] {});
    // Once this one has run, the thread goes back to waiting for |later|.
    clock.schedule(clock.now(), [&] { fired.signal(); });
    ASSERT_TRUE(fired.wait(std::chrono::seconds(30)));
    EXPECT_TRUE(clock.cancel(later));
    clock.schedule(clock.now(), [&] { fired.signal(); });
    ASSERT_TRUE(fired.wait(std::chrono::seconds(30)));
  }
}

TEST(DispatchQueueTest, GlobalQueuesByQualityOfService) {
  EXPECT_EQ(DispatchQueue::global(QoS::Utility)->qos(), QoS::Utility);
  EXPECT_EQ(DispatchQueue::global(QoS::Utility), DispatchQueue::globalWithIdentifier(0x11, 0));
  EXPECT_EQ(DispatchQueue::globalWithIdentifier(12345)->qos(), QoS::Default);
  EXPECT_FALSE(DispatchQueue::global()->isSerial());
}

}  // namespace
}  // namespace platform::dispatch
