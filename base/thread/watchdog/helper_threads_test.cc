#include "base/thread/watchdog/helper_threads.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "absl/base/internal/thread_identity.h"
#include "absl/synchronization/internal/waiter.h"
#include "absl/synchronization/notification.h"
#include "absl/time/clock.h"
#include "base/init/module_initializer.h"
#include "base/thread/live_thread.h"
#include "base/thread/thread.h"
#include "base/thread/watchdog/watchdog.h"
#include "base/util/time/simulated_clock.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

TEST(LivenessWatcherTest, ChecksAfterOneSecondThenEveryThreeSeconds) {
  util::SimulatedClock clock;
  WatchdogList list(&clock);
  Watchdog dog("watched", absl::Hours(1), [](Watchdog&) {}, &list);
  std::atomic<bool> stop{false};
  std::atomic<int> ticks{0};
  LivenessWatcherOptions options;
  options.clock = &clock;
  options.list = &list;
  options.tick = [&](LiveThread&) { ++ticks; };
  options.stop = &stop;
  std::thread watcher([&] { RunThreadLivenessWatcher(options); });

  std::vector<int64_t> checks_after_second;
  for (int second = 1; second <= 7; ++second) {
    clock.WaitForWaiters(1);
    clock.AdvanceTime(absl::Seconds(1));
    clock.WaitForWaiters(1);  // the pass for this second is over
    checks_after_second.push_back(list.checks_run());
  }
  EXPECT_EQ(checks_after_second, (std::vector<int64_t>{1, 1, 1, 2, 2, 2, 3}));
  EXPECT_GE(ticks.load(), 7) << "the watcher itself is registered and ticked every pass";
  stop = true;
  clock.AdvanceTime(absl::Seconds(1));
  watcher.join();
}

// Polls |done| for up to ten seconds of real time (a bound for a broken
// test, not a wait for time to pass).
bool HelperThreadsTestEventually(const std::function<bool()>& done) {
  const absl::Time give_up = absl::Now() + absl::Seconds(10);
  while (!done()) {
    if (absl::Now() > give_up) return false;
    std::this_thread::yield();
  }
  return true;
}

int HelperThreadsTestCountLiveThreads(const std::string& prefix) {
  int n = 0;
  ForEachLiveThread([&](LiveThread& t) { n += t.name_prefix() == prefix ? 1 : 0; });
  return n;
}

// Without a test tick the watcher ticks each thread's synchronisation
// identity: its idle counter moves one a second, and a thread that has waited
// longer than the idle period is woken so that it marks itself idle.
TEST(LivenessWatcherTest, TicksIdleCountersAndLetsLongWaitersTurnIdle) {
  using absl::base_internal::ThreadIdentity;
  util::SimulatedClock clock;
  WatchdogList list(&clock);
  absl::Notification release;
  std::atomic<ThreadIdentity*> identity{nullptr};
  CallableThread waiter(ThreadOptions().set_joinable(true), "IdleWaiter", [&] {
    identity = LiveThread::Current()->identity();
    release.WaitForNotification();
  });
  waiter.Start();
  ASSERT_TRUE(HelperThreadsTestEventually([&] {
    return identity.load() != nullptr && identity.load()->wait_start.load() != 0;
  }));
  ThreadIdentity* id = identity.load();
  const int ticker_before = id->ticker.load();
  // The tick that takes the counter past the idle period wakes the waiter.
  const int passes_to_idle =
      id->wait_start.load() + absl::synchronization_internal::Waiter::kIdlePeriods + 1 - ticker_before;

  std::atomic<bool> stop{false};
  LivenessWatcherOptions options;
  options.clock = &clock;
  options.list = &list;
  options.stop = &stop;
  std::thread watcher([&] { RunThreadLivenessWatcher(options); });
  auto pass = [&] {
    clock.WaitForWaiters(1);
    clock.AdvanceTime(absl::Seconds(1));
    clock.WaitForWaiters(1);
  };
  for (int i = 1; i < passes_to_idle; ++i) pass();
  EXPECT_EQ(id->ticker.load() - ticker_before, passes_to_idle - 1);
  EXPECT_FALSE(id->is_idle.load());
  pass();
  EXPECT_EQ(id->ticker.load() - ticker_before, passes_to_idle);
  EXPECT_TRUE(HelperThreadsTestEventually([&] { return id->is_idle.load(); }));

  release.Notify();
  waiter.Join();
  stop = true;
  clock.AdvanceTime(absl::Seconds(1));
  watcher.join();
}

// In a child process: the watchers and the releaser are process-wide and
// never end.
TEST(HelperThreadsTest, ThreadStartStartsTheSwitchedOnWatchersOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        watchdog_settings::start_liveness_watcher = true;
        watchdog_settings::start_exit_timeout_watcher = true;
        for (int i = 0; i < 2; ++i) {
          CallableThread t(ThreadOptions().set_joinable(true), "Started", [] {});
          t.Start();
          t.Join();
        }
        const bool both = HelperThreadsTestEventually([] {
          return HelperThreadsTestCountLiveThreads("ThreadLivenessWatcher") > 0 &&
                 HelperThreadsTestCountLiveThreads("ExitTimeoutWatcher") > 0;
        });
        fprintf(stderr, "liveness %d exit-timeout %d\n", HelperThreadsTestCountLiveThreads("ThreadLivenessWatcher"),
                HelperThreadsTestCountLiveThreads("ExitTimeoutWatcher"));
        std::_Exit(both ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "liveness 1 exit-timeout 1");
}

std::atomic<bool> helper_threads_test_release_ran{false};
std::string helper_threads_test_releaser_prefix;

TEST(HelperThreadsTest, MemoryReleaserIsARegisteredCallableThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        internal::SetMemoryReleasePlatformForTesting([] { return true; }, [] {
          LiveThread* self = LiveThread::Current();
          helper_threads_test_releaser_prefix = self != nullptr ? self->name_prefix() : "(not registered)";
          helper_threads_test_release_ran = true;
        });
        const bool started = StartMemoryReleaser();
        const bool ran = HelperThreadsTestEventually([] { return helper_threads_test_release_ran.load(); });
        fprintf(stderr, "started %d ran %d on %s\n", started, ran, helper_threads_test_releaser_prefix.c_str());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "started 1 ran 1 on MemoryReleaser\n");
}

TEST(ExitTimeoutTest, PlanFollowsTheTimeout) {
  struct Case {
    int timeout;
    bool slow;
    int abort_after, exit_after, backstop_after;
  } cases[] = {
      {30, false, 30, 45, 50},
      {180, false, 180, 195, 200},
      {30, true, 150, 225, 230},
  };
  for (const Case& c : cases) {
    ExitTimeoutPlan plan = PlanExitTimeout(absl::Seconds(c.timeout), c.slow);
    EXPECT_EQ(plan.abort_after, absl::Seconds(c.abort_after));
    EXPECT_EQ(plan.exit_after, absl::Seconds(c.exit_after));
    EXPECT_EQ(plan.backstop_after, absl::Seconds(c.backstop_after));
  }
}

TEST(ExitTimeoutTest, TimeoutIsLongerInAClusterTask) {
  unsetenv("QUORV_TASK_HANDLE");
  EXPECT_EQ(ExitTimeout(), absl::Seconds(30));
  setenv("QUORV_TASK_HANDLE", "1", 1);
  EXPECT_EQ(ExitTimeout(), absl::Seconds(180));
  unsetenv("QUORV_TASK_HANDLE");
}

TEST(ExitTimeoutTest, HangingExitGetsAbortThenExit) {
  util::SimulatedClock clock;
  absl::Time start = clock.TimeNow();
  std::atomic<bool> exit_started{false};
  std::mutex mu;
  std::vector<std::string> events;
  auto record = [&](std::string e) {
    std::lock_guard<std::mutex> l(mu);
    events.push_back(e + " @" + std::to_string(absl::ToInt64Seconds(clock.TimeNow() - start)));
  };
  ExitTimeoutActions actions;
  actions.clock = &clock;
  actions.exit_started = &exit_started;
  actions.write_stderr = [&](std::string_view text) { record(std::string(text.substr(0, 14))); };
  actions.send_abort = [&] { record("SIGABRT"); };
  actions.exit_now = [&] { record("_exit"); };
  actions.start_backstop = [&](absl::Duration after) {
    record("backstop in " + std::to_string(absl::ToInt64Seconds(after)));
    return true;
  };
  std::thread watcher([&] { RunExitTimeoutWatcher(absl::Seconds(30), false, actions); });
  clock.WaitForWaiters(1);
  clock.AdvanceTime(absl::Seconds(1));  // nothing yet: exit has not started
  clock.WaitForWaiters(1);
  exit_started = true;
  clock.AdvanceTime(absl::Seconds(1));
  clock.WaitForWaiters(1);
  clock.AdvanceTime(absl::Seconds(30));
  clock.WaitForWaiters(1);
  clock.AdvanceTime(absl::Seconds(15));
  watcher.join();
  EXPECT_EQ(events, (std::vector<std::string>{"backstop in 50 @2", "exit() hanging @32",
                                              "SIGABRT @32", "exit() hanging @47", "_exit @47"}));
}

TEST(ExitTimeoutTest, UnstartableBackstopExitsAtOnce) {
  util::SimulatedClock clock;
  std::atomic<bool> exit_started{true};
  int exits = 0;
  int aborts = 0;
  ExitTimeoutActions actions;
  actions.clock = &clock;
  actions.exit_started = &exit_started;
  actions.send_abort = [&] { ++aborts; };
  actions.exit_now = [&] { ++exits; };
  actions.start_backstop = [](absl::Duration) { return false; };
  RunExitTimeoutWatcher(absl::Seconds(30), false, actions);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(aborts, 0);
}

TEST(HelperThreadsTest, MemoryReleaserIsARegisteredInitializerThatNothingRuns) {
  auto& registry = base::InitializerRegistry::Global();
  std::vector<std::string> names = registry.Names("module");
  EXPECT_NE(std::find(names.begin(), names.end(), "malloc_memory_release_thread"), names.end());
  EXPECT_FALSE(registry.HasRun("module", "malloc_memory_release_thread"));
}

TEST(HelperThreadsTest, DormantByDefault) {
  EXPECT_FALSE(MaybeStartThreadLivenessWatcher());
  EXPECT_FALSE(MaybeStartExitTimeoutWatcher());
  EXPECT_FALSE(ExitStarted());
  EXPECT_FALSE(StartMemoryReleaser());
  EXPECT_TRUE(MemoryReleaseRequested());
}

}  // namespace
}  // namespace thread
