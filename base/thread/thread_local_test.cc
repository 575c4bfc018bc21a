#include "base/thread/thread_local.h"

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace thread {
namespace {

// Counts live instances.
struct Tracked {
  static std::atomic<int> live;
  int value = 0;
  Tracked() { live.fetch_add(1); }
  ~Tracked() { live.fetch_sub(1); }
};
std::atomic<int> Tracked::live{0};

TEST(ThreadLocalTest, EachThreadGetsItsOwnValueFreedWhenTheThreadEnds) {
  ThreadLocal<Tracked> local;
  local->value = 1;
  std::vector<Tracked*> seen;
  std::thread t([&] {
    seen.push_back(local.get());
    EXPECT_EQ(local->value, 0);
    local->value = 2;
    EXPECT_EQ(local.get(), seen.back());
    EXPECT_EQ(Tracked::live.load(), 2);
  });
  t.join();
  EXPECT_EQ(Tracked::live.load(), 1);
  EXPECT_NE(seen.front(), local.get());
  EXPECT_EQ(local->value, 1);
}

TEST(ThreadLocalTest, DestroyingTheObjectFreesEveryThreadsValueAndItsSlot) {
  const int before = Tracked::live.load();
  auto local = std::make_unique<ThreadLocal<Tracked>>();
  const int slot = local->slot_for_testing();
  std::atomic<bool> release{false};
  std::atomic<bool> ready{false};
  std::thread t([&] {
    local->get();
    ready.store(true);
    while (!release.load()) std::this_thread::yield();
  });
  while (!ready.load()) std::this_thread::yield();
  local->get();
  EXPECT_EQ(Tracked::live.load(), before + 2);
  local.reset();
  EXPECT_EQ(Tracked::live.load(), before);
  release.store(true);
  t.join();
  EXPECT_EQ(Tracked::live.load(), before);

  ThreadLocal<int> reuses([] { return std::make_unique<int>(5); });
  EXPECT_EQ(reuses.slot_for_testing(), slot);
  EXPECT_EQ(*reuses, 5);
}

}  // namespace
}  // namespace thread
