#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/Concurrency/DispatchAtomic.h"
#include "app/Concurrency/LockfreeManagedAtomic.h"
#include "app/Concurrency/Locking.h"
#include "app/Concurrency/RWAtomic.h"
#include "app/Concurrency/UnfairAtomic.h"

namespace vantrel {
namespace {

// Adds 1 from several threads through mutate(); returns the final count.
template <typename Box>
int concurrentIncrements(Box& box, int threads, int perThread) {
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < perThread; ++i) box.mutate([](int& v) { ++v; });
    });
  }
  for (auto& w : workers) w.join();
  return box.value();
}

TEST(AtomicBoxesTest, MutateFromManyThreadsLosesNoIncrement) {
  constexpr int kThreads = 4, kPerThread = 500;
  UnfairAtomic<int> unfair(0);
  RWAtomic<int> rw(0);
  DispatchAtomic<int> dispatch(0);
  EXPECT_EQ(concurrentIncrements(unfair, kThreads, kPerThread), kThreads * kPerThread);
  EXPECT_EQ(concurrentIncrements(rw, kThreads, kPerThread), kThreads * kPerThread);
  EXPECT_EQ(concurrentIncrements(dispatch, kThreads, kPerThread), kThreads * kPerThread);
}

TEST(AtomicBoxesTest, ReadsAndWritesSeeWholeValues) {
  // A torn std::string would show up as a value that was never written.
  RWAtomic<std::string> box("aaaa");
  std::atomic<bool> stop{false}, sawForeign{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) box.setValue(i % 2 ? std::string(64, 'b') : std::string("aaaa"));
    stop = true;
  });
  while (!stop) {
    const std::string v = box.value();
    if (v != "aaaa" && v != std::string(64, 'b')) sawForeign = true;
  }
  writer.join();
  EXPECT_FALSE(sawForeign.load());
}

TEST(AtomicBoxesTest, EveryBoxGetsItsOwnQueueLabel) {
  RWAtomic<int> first(0), second(0);
  const std::string prefix = "com.zintra.Vantrel.RWAtomic.";
  EXPECT_EQ(first.label().rfind(prefix, 0), 0u);
  EXPECT_EQ(second.label().rfind(prefix, 0), 0u);
  EXPECT_NE(first.label(), second.label());
  EXPECT_EQ(first.label().size(), prefix.size() + 36);  // a UUID string
  RWAtomic<int> named(0, "custom.label");
  EXPECT_EQ(named.label(), "custom.label");
  DispatchAtomic<int> dispatch(0);
  EXPECT_EQ(dispatch.queue()->label().rfind("com.zintra.Vantrel.Atomic.", 0), 0u);
  EXPECT_TRUE(dispatch.queue()->isSerial());
}

TEST(AtomicBoxesTest, LockfreeFlagExchangeClaimsOnce) {
  LockfreeManagedAtomic<bool> flag(false);
  std::atomic<int> claims{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      if (!flag.exchange(true)) claims.fetch_add(1);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(claims.load(), 1);
  EXPECT_TRUE(flag.value());
}

TEST(LockingTest, WithLockReturnsValueAndUnlocksOnFailure) {
  UnfairLock lock;
  EXPECT_EQ(lock.withLock([] { return 42; }), 42);
  EXPECT_THROW(lock.withLock([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  ASSERT_TRUE(lock.tryLock());
  lock.unlock();
}

TEST(LockingTest, ReentrantLockMayBeTakenAgainByItsThread) {
  ReentrantLock lock;
  int depth = lock.withLock([&] { return lock.withLock([] { return 2; }); });
  EXPECT_EQ(depth, 2);
  ASSERT_TRUE(lock.tryLock());
  lock.unlock();
}

}  // namespace
}  // namespace vantrel
