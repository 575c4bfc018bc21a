#include "base/thread/combining_lock.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace thread {
namespace {

TEST(CombiningLockTest, UncontendedCallRunsOnTheCaller) {
  CombiningLock lock;
  std::thread::id ran_on;
  const uint64_t result = lock.RunLocked([&] {
    ran_on = std::this_thread::get_id();
    return 7;
  });
  EXPECT_EQ(result, 7u);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(lock.RunLocked([] {}), 0u);
  EXPECT_FALSE(lock.HasQueuedRequestsForTesting());
}

TEST(CombiningLockTest, SectionsLeftQueuedRunOnTheNextHolderMostRecentFirst) {
  CombiningLock lock;
  std::vector<int> order;  // only touched under the lock
  std::thread::id ran_on_a, ran_on_b, thread_a, thread_b;
  uint64_t result_a = 0, result_b = 0;
  std::thread a, b;

  lock.RunLocked([&] {
    // While this section runs, two waiters queue; both are still queued
    // when the lock is released.
    a = std::thread([&] {
      thread_a = std::this_thread::get_id();
      result_a = lock.RunLocked([&] {
        ran_on_a = std::this_thread::get_id();
        order.push_back(1);
        return 10;
      });
    });
    while (lock.QueuedRequestCountForTesting() < 1) std::this_thread::yield();
    b = std::thread([&] {
      thread_b = std::this_thread::get_id();
      result_b = lock.RunLocked([&] {
        ran_on_b = std::this_thread::get_id();
        order.push_back(2);
        return 20;
      });
    });
    while (lock.QueuedRequestCountForTesting() < 2) std::this_thread::yield();
    order.push_back(0);
  });
  a.join();
  b.join();
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
  // Whichever waiter took the lock ran both sections on its own thread, and
  // each waiter still received its own result.
  EXPECT_EQ(ran_on_a, ran_on_b);
  EXPECT_TRUE(ran_on_a == thread_a || ran_on_a == thread_b);
  EXPECT_EQ(result_a, 10u);
  EXPECT_EQ(result_b, 20u);
  EXPECT_FALSE(lock.HasQueuedRequestsForTesting());
}

TEST(CombiningLockTest, ContendedIncrementsAreExclusiveAndEachCallerGetsItsOwnResult) {
  CombiningLock lock;
  uint64_t counter = 0;  // only touched under the lock
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<uint64_t>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        results[t].push_back(lock.RunLocked([&] { return counter++; }));
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, static_cast<uint64_t>(kThreads * kPerThread));
  std::vector<uint64_t> all;
  for (auto& r : results) {
    EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
    all.insert(all.end(), r.begin(), r.end());
  }
  std::sort(all.begin(), all.end());
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], i);
  EXPECT_FALSE(lock.HasQueuedRequestsForTesting());
}

TEST(CombiningLockDeathTest, DestroyingAHeldLockIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        alignas(CombiningLock) unsigned char storage[sizeof(CombiningLock)];
        auto* lock = new (storage) CombiningLock;
        lock->RunLocked([lock] { lock->~CombiningLock(); });
      },
      "Check queue_.load\\(std::memory_order_relaxed\\) == 0 failed: queue not empty");
}

}  // namespace
}  // namespace thread
