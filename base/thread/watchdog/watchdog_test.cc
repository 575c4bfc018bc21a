#include "base/thread/watchdog/watchdog.h"

#include <atomic>
#include <thread>

#include "absl/synchronization/notification.h"
#include "base/util/time/simulated_clock.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

class WatchdogTest : public ::testing::Test {
 protected:
  // The check compares against the time cached by the previous check, so
  // one pass refreshes the time and the next one judges by it.
  void CheckNow() {
    list_.Check();
    list_.Check();
  }

  util::SimulatedClock clock_;
  WatchdogList list_{&clock_};
};

TEST_F(WatchdogTest, ExpiresOnlyOnceTheTimeoutAndFourSecondsOfGraceHavePassed) {
  struct Case {
    absl::Duration silent;
    bool expired;
  } cases[] = {
      {absl::Seconds(10), false},
      {absl::Seconds(13), false},
      {absl::Seconds(14), false},
      {absl::Seconds(14) + absl::Milliseconds(1), true},
  };
  for (const Case& c : cases) {
    int fired = 0;
    Watchdog dog("worker", absl::Seconds(10), [&](Watchdog&) { ++fired; }, &list_);
    clock_.AdvanceTime(c.silent);
    CheckNow();
    EXPECT_EQ(fired, c.expired ? 1 : 0) << c.silent;
  }
}

TEST_F(WatchdogTest, AliveKeepsAWatchdogFromExpiring) {
  int fired = 0;
  Watchdog dog("worker", absl::Seconds(10), [&](Watchdog&) { ++fired; }, &list_);
  for (int i = 0; i < 5; ++i) {
    clock_.AdvanceTime(absl::Seconds(9));
    dog.Alive();
    CheckNow();
  }
  EXPECT_EQ(fired, 0);
}

TEST_F(WatchdogTest, PausedWatchdogNeverExpires) {
  int fired = 0;
  Watchdog dog("worker", absl::Seconds(1), [&](Watchdog&) { ++fired; }, &list_);
  dog.Pause();
  clock_.AdvanceTime(absl::Hours(1));
  CheckNow();
  EXPECT_EQ(fired, 0);
  dog.Resume();
  CheckNow();
  EXPECT_EQ(fired, 1);
}

TEST_F(WatchdogTest, ExpiredWatchdogFiresOnceAndIsRearmed) {
  int fired = 0;
  absl::Time fired_at;
  Watchdog dog(
      "worker", absl::Seconds(10),
      [&](Watchdog& w) {
        ++fired;
        fired_at = w.last_alive();
      },
      &list_);
  absl::Time start = clock_.TimeNow();
  clock_.AdvanceTime(absl::Seconds(20));
  CheckNow();
  CheckNow();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(fired_at, start) << "the callback sees the silent thread's last Alive()";
  EXPECT_EQ(dog.last_alive(), start + absl::Seconds(20)) << "re-armed at the check's time";
  clock_.AdvanceTime(absl::Seconds(15));
  CheckNow();
  EXPECT_EQ(fired, 2);
}

TEST_F(WatchdogTest, SuspendedListSkipsChecks) {
  int fired = 0;
  Watchdog dog("worker", absl::Seconds(1), [&](Watchdog&) { ++fired; }, &list_);
  clock_.AdvanceTime(absl::Seconds(10));
  list_.Suspend();
  int64_t before = list_.checks_run();
  CheckNow();
  EXPECT_EQ(list_.checks_run(), before);
  list_.Resume();
  CheckNow();
  EXPECT_EQ(fired, 1);
}

TEST_F(WatchdogTest, UnregisteringWaitsForItsCallbackOnTheCheckingThread) {
  absl::Notification in_callback, release;
  std::atomic<bool> callback_done{false};
  auto dog = std::make_unique<Watchdog>(
      "worker", absl::Seconds(1),
      [&](Watchdog&) {
        in_callback.Notify();
        release.WaitForNotification();
        callback_done = true;
      },
      &list_);
  clock_.AdvanceTime(absl::Seconds(10));
  list_.Check();  // refresh
  std::thread checker([&] { list_.Check(); });
  in_callback.WaitForNotification();
  bool done_before_destroyed = false;
  std::thread destroyer([&] {
    dog.reset();
    done_before_destroyed = callback_done.load();
  });
  release.Notify();
  destroyer.join();
  checker.join();
  EXPECT_TRUE(done_before_destroyed);
  EXPECT_EQ(list_.size(), 0);
}

TEST(WatchdogFormatTest, ExpiryLineNamesThreadSilenceAndTimeout) {
  internal::WatchdogRecord record;
  record.name = "render";
  record.pthread = static_cast<pthread_t>(0xabc);
  record.thread_id = 7;
  record.timeout_ns = absl::ToInt64Nanoseconds(absl::Seconds(10));
  absl::Time last = absl::FromCivil(absl::CivilSecond(2024, 3, 1, 13, 5, 9), absl::UTCTimeZone());
  record.last_alive_ns = absl::ToUnixNanos(last);
  EXPECT_EQ(WatchdogList::FormatExpiry(record, last + absl::Seconds(15),
                                       last + absl::Seconds(15) - absl::Milliseconds(250),
                                       absl::UTCTimeZone()),
            "Watchdog: render (pthread id: abc, tid: 7) expired; Thread id 7 last called Alive() "
            "15s ago (13:05:09); timeout is 10s; cached_time_diff=250ms\n");
}

TEST(WatchdogDeathTest, ExpiredWatchdogWithoutCallbackReportsAndStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        util::SimulatedClock clock;
        WatchdogList list(&clock);
        Watchdog dog("stuck", absl::Seconds(10), nullptr, &list);
        clock.AdvanceTime(absl::Seconds(20));
        list.Check();
        list.Check();
      },
      "Watchdog: stuck \\(pthread id: [0-9a-f]+, tid: [0-9]+\\) expired; Thread id [0-9]+ last "
      "called Alive\\(\\) 20s ago(.|\n)*Stack dump of thread [0-9]+ done(.|\n)*Kernel stack "
      "unavailable");
}

}  // namespace
}  // namespace thread
