#include "tolvaneskit/Utilities/BOJAsyncQueues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/dispatch/DispatchSync.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchSemaphore;
using platform::dispatch::MainRunLoop;

// Runs |block| on |queue| and returns what it answered, pumping the main
// loop when the queue is the main queue.
int32_t AffinitySeenOn(const platform::dispatch::QueuePtr& queue) {
  std::atomic<int32_t> seen{-1};
  if (queue->isMain()) {
    queue->async([&] { seen = BOJAsyncQueues::currentThreadAffinity(); });
    MainRunLoop::runUntilIdle();
  } else {
    queue->sync([&] { seen = BOJAsyncQueues::currentThreadAffinity(); });
  }
  return seen;
}

TEST(BOJAsyncQueuesTest, QueuesByAffinityAreTaggedWithTheirAffinity) {
  BOJAsyncQueues& queues = BOJAsyncQueuesShared();
  EXPECT_EQ(&queues, &BOJAsyncQueuesShared());
  EXPECT_EQ(queues.mainDispatchQueue(), DispatchQueue::main());
  EXPECT_EQ(queues.statisticsDispatchQueue()->label(), "statisticsQueue");
  EXPECT_TRUE(queues.statisticsDispatchQueue()->isSerial());
  EXPECT_EQ(queues.videoConfigurationDispatchQueue()->label(), "videoSessionQueue");
  EXPECT_TRUE(queues.videoConfigurationDispatchQueue()->isSerial());
  EXPECT_EQ(queues.httpNetworkOperationQueue(), nullptr);

  for (int32_t affinity : {0, 5, -1}) {
    SCOPED_TRACE(affinity);
    EXPECT_EQ(queues.queueWithAffinity(affinity), nullptr);
  }
  for (int32_t affinity = 1; affinity <= 4; ++affinity) {
    SCOPED_TRACE(affinity);
    ASSERT_NE(queues.queueWithAffinity(affinity), nullptr);
    EXPECT_EQ(AffinitySeenOn(queues.queueWithAffinity(affinity)), affinity);
  }
  // Untagged queues and plain threads count as the worker affinity.
  EXPECT_EQ(AffinitySeenOn(DispatchQueue::createSerial("untagged")), 2);
  EXPECT_EQ(AffinitySeenOn(DispatchQueue::global(platform::dispatch::QoS::Background)), 2);
  int32_t onThread = -1;
  std::thread([&] { onThread = BOJAsyncQueues::currentThreadAffinity(); }).join();
  EXPECT_EQ(onThread, 2);
}

TEST(BOJAsyncQueuesTest, DelayedBlocksRunOnTheirQueueWhenDue) {
  platform::dispatch::ScopedManualClock clock;
  BOJAsyncQueues& queues = BOJAsyncQueuesShared();
  std::string ran;
  ASSERT_TRUE(queues.dispatch([&] { ran += "late,"; }, 1'500'000, BOJQueueAffinityMain, __func__, __FILE__, __LINE__));
  ASSERT_TRUE(queues.dispatch([&] { ran += "now,"; }, 0, BOJQueueAffinityMain));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ran, "now,");
  clock->advance(std::chrono::nanoseconds(1'499'999));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ran, "now,");
  clock->advance(std::chrono::nanoseconds(1));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ran, "now,late,");

  DispatchSemaphore done;
  std::atomic<int32_t> seen{0};
  ASSERT_TRUE(queues.dispatch(
      [&] {
        seen = BOJAsyncQueues::currentThreadAffinity();
        done.signal();
      },
      2'000'000'000, BOJQueueAffinityStatistics));
  EXPECT_EQ(clock->pendingTimers(), 1u);
  EXPECT_EQ(seen, 0);
  clock->advance(std::chrono::seconds(2));
  ASSERT_TRUE(done.wait(std::chrono::seconds(10)));
  EXPECT_EQ(seen, BOJQueueAffinityStatistics);
}

TEST(BOJAsyncQueuesTest, AnAffinityWithoutQueueDropsTheBlock) {
  bool ran = false;
  for (int32_t affinity : {0, 5}) {
    EXPECT_FALSE(BOJAsyncQueuesShared().dispatch([&] { ran = true; }, 0, affinity));
  }
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(ran);
}

TEST(BOJAsyncQueuesTest, RunOnMainThreadSyncRunsInlineOnMainAndWaitsElsewhere) {
  bool inlineRan = false;
  BOJRunOnMainThreadSync([&] { inlineRan = true; });
  EXPECT_TRUE(inlineRan);

  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> returned{false};
  std::thread other([&] {
    BOJRunOnMainThreadSync([&] { ranOnMain = platform::dispatch::isMainThread(); });
    returned = true;
  });
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return returned.load(); }));
  other.join();
  EXPECT_TRUE(ranOnMain);
}

}  // namespace
