#include "base/thread/fiber/fiber_thread_pool.h"

#include <memory>
#include <thread>
#include <vector>

#include "absl/synchronization/notification.h"
#include "base/util/time/simulated_clock.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

TEST(FiberThreadPoolTest, StackSizesMapToFiveClasses) {
  struct Case {
    int64_t stack_size;
    int stack_class;
  } cases[] = {
      {5000, 1}, {8000, 1}, {8192, 1}, {100000, 4}, {0, 4},
      {1, 0},    {4096, 0}, {4097, 1}, {32768, 3},  {-5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FiberThreadPool::StackClass(c.stack_size), c.stack_class) << c.stack_size;
  }
}

// Runs |n| works at once on |pool| (each on its own worker), then lets them
// all finish and waits until their workers are back waiting for work.
void RunConcurrently(FiberThreadPool& pool, int n, int64_t stack_size) {
  absl::Notification release;
  // A worker destroys its work only after its post-work steps (going idle,
  // maybe starting the reaper).
  auto in_flight = std::make_shared<int>(0);
  for (int i = 0; i < n; ++i) {
    pool.Run(stack_size, [&release, in_flight] { release.WaitForNotification(); });
  }
  int k = FiberThreadPool::StackClass(stack_size);
  EXPECT_EQ(pool.num_active(k), n);
  release.Notify();
  pool.AwaitState([k, n](const FiberThreadPool::Snapshot& s) { return s.idle[k] == n; });
  while (in_flight.use_count() > 1) std::this_thread::yield();
}

TEST(FiberThreadPoolTest, IdleWorkerOfTheClassIsReused) {
  FiberThreadPool pool("test-pool", FiberThreadPool::Settings{});
  std::thread::id first, second;
  pool.Run(5000, [&] { first = std::this_thread::get_id(); });
  pool.AwaitState([](const FiberThreadPool::Snapshot& s) { return s.idle[1] == 1; });
  pool.Run(8000, [&] { second = std::this_thread::get_id(); });
  pool.AwaitState([](const FiberThreadPool::Snapshot& s) { return s.idle[1] == 1; });
  EXPECT_EQ(first, second);
  EXPECT_EQ(pool.num_idle(1) + pool.num_active(1), 1);
  // Another class gets its own worker.
  pool.Run(100000, [] {});
  pool.AwaitState([](const FiberThreadPool::Snapshot& s) { return s.idle[4] == 1; });
  EXPECT_EQ(pool.idle_total(), 2);
}

TEST(FiberThreadPoolTest, FourIdleWorkersStartNoReaper) {
  FiberThreadPool pool("test-pool", FiberThreadPool::Settings{});
  RunConcurrently(pool, 4, 4096);
  EXPECT_FALSE(pool.reaper_running());
  EXPECT_EQ(pool.reaper_passes(), 0);
}

TEST(FiberThreadPoolTest, ReaperReleasesOneColdWorkerPerPassDownToFive) {
  util::SimulatedClock clock;
  FiberThreadPool pool("test-pool", FiberThreadPool::Settings{}, &clock);
  RunConcurrently(pool, 7, 4096);
  // First pass: nobody has been idle for 60 s yet.
  clock.WaitForWaiters(1);
  EXPECT_TRUE(pool.reaper_running());
  EXPECT_EQ(pool.num_idle(0), 7);

  clock.AdvanceTime(absl::Seconds(60));
  clock.WaitForWaiters(1);
  EXPECT_EQ(pool.num_idle(0), 6);

  clock.AdvanceTime(absl::Seconds(5));
  clock.WaitForWaiters(1);
  EXPECT_EQ(pool.num_idle(0), 5);

  // Nothing more to release: this second empty pass ends the reaper.
  clock.AdvanceTime(absl::Seconds(5));
  pool.AwaitState([](const FiberThreadPool::Snapshot& s) {
    return !s.reaper_running && s.active_total == 0;
  });
  EXPECT_EQ(pool.num_idle(0), 5);
  EXPECT_EQ(pool.reaper_passes(), 4);
}

}  // namespace
}  // namespace thread
