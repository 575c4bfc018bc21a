#include "base/thread/fiber/timed_call.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "absl/synchronization/mutex.h"
#include "absl/synchronization/notification.h"
#include "base/util/time/simulated_clock.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

// Drives the timer thread with a simulated clock.
class TimedCallTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = TimedCall::SetClockForTesting(&clock_); }
  void TearDown() override { TimedCall::SetClockForTesting(previous_); }

  // Records callback runs in order.
  std::function<void()> Record(int id) {
    return [this, id] {
      absl::MutexLock l(&mu_);
      ran_.push_back(id);
    };
  }
  void AwaitRuns(size_t n) {
    struct Enough {
      const std::vector<int>* ran;
      size_t n;
      bool operator()() const { return ran->size() >= n; }
    } enough{&ran_, n};
    absl::MutexLock l(&mu_);
    mu_.Await(absl::Condition(&enough));
  }
  std::vector<int> ran() {
    absl::MutexLock l(&mu_);
    return ran_;
  }
  absl::Time At(int seconds) { return start_ + absl::Seconds(seconds); }

  util::SimulatedClock clock_;
  absl::Time start_ = clock_.TimeNow();
  util::Clock* previous_ = nullptr;
  absl::Mutex mu_;
  std::vector<int> ran_;
};

TEST_F(TimedCallTest, CallsRunInTimeOrderOnTheTimerThread) {
  std::vector<TimedCall> calls(5);
  int seconds[] = {30, 10, 50, 20, 40};
  for (int i = 0; i < 5; ++i) calls[i].ScheduleAt(Record(seconds[i]), false, At(seconds[i]));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(calls[i].armed());
  clock_.AdvanceTime(absl::Seconds(25));
  AwaitRuns(2);
  EXPECT_EQ(ran(), (std::vector<int>{10, 20}));
  clock_.AdvanceTime(absl::Seconds(25));
  AwaitRuns(5);
  EXPECT_EQ(ran(), (std::vector<int>{10, 20, 30, 40, 50}));
  for (auto& c : calls) {
    // The timer thread marks a call done just after its callback returns.
    while (c.when() == TimedCall::kRunning) std::this_thread::yield();
    EXPECT_FALSE(c.armed());
    EXPECT_EQ(c.when(), TimedCall::kDone);
  }
}

TEST_F(TimedCallTest, TwoCallsForTheSameTimeBothRun) {
  TimedCall a, b;
  a.ScheduleAt(Record(1), false, At(5));
  b.ScheduleAt(Record(2), false, At(5));
  clock_.AdvanceTime(absl::Seconds(5));
  AwaitRuns(2);
  std::vector<int> r = ran();
  std::sort(r.begin(), r.end());
  EXPECT_EQ(r, (std::vector<int>{1, 2}));
}

TEST_F(TimedCallTest, CallArmedInThePastRunsWithoutTimeMoving) {
  TimedCall call;
  call.ScheduleAt(Record(1), false, At(-10));
  AwaitRuns(1);
  EXPECT_EQ(ran(), std::vector<int>{1});
}

TEST_F(TimedCallTest, RearmingMovesTheCallAndReplacesItsCallback) {
  TimedCall moved, other;
  moved.ScheduleAt(Record(1), false, At(10));
  other.ScheduleAt(Record(2), false, At(20));
  moved.ScheduleAt(Record(3), false, At(30));
  EXPECT_EQ(moved.when(), TimedCall::ToWhen(At(30)));
  clock_.AdvanceTime(absl::Seconds(30));
  AwaitRuns(2);
  EXPECT_EQ(ran(), (std::vector<int>{2, 3}));
}

TEST_F(TimedCallTest, DisarmedCallNeverRuns) {
  TimedCall disarmed, marker;
  disarmed.ScheduleAt(Record(1), false, At(10));
  marker.ScheduleAt(Record(2), false, At(11));
  disarmed.Cancel(false);
  EXPECT_FALSE(disarmed.armed());
  EXPECT_EQ(disarmed.when(), TimedCall::kIdle);
  clock_.AdvanceTime(absl::Seconds(11));
  AwaitRuns(1);
  EXPECT_EQ(ran(), std::vector<int>{2});
  // Disarming again, or a call that already ran, changes nothing.
  disarmed.Cancel(false);
  while (marker.when() == TimedCall::kRunning) std::this_thread::yield();
  marker.Cancel(false);
  EXPECT_EQ(marker.when(), TimedCall::kDone);
}

TEST_F(TimedCallTest, DestroyingACallWaitsForItsRunningCallback) {
  auto call = std::make_unique<TimedCall>();
  absl::Notification started, release;
  std::atomic<bool> finished{false};
  call->ScheduleAt(
      [&] {
        started.Notify();
        release.WaitForNotification();
        finished = true;
      },
      false, At(1));
  clock_.AdvanceTime(absl::Seconds(1));
  started.WaitForNotification();
  EXPECT_EQ(call->when(), TimedCall::kRunning);
  bool finished_before_destroyed = false;
  std::thread destroyer([&] {
    call.reset();
    finished_before_destroyed = finished.load();
  });
  release.Notify();
  destroyer.join();
  EXPECT_TRUE(finished_before_destroyed);
}

TEST_F(TimedCallTest, ACallbackMayDestroyOrRearmItsOwnCall) {
  auto doomed = new TimedCall();
  doomed->ScheduleAt(
      [this, doomed] {
        delete doomed;
        Record(1)();
      },
      false, At(1));
  TimedCall again;
  int runs = 0;
  std::function<void()> rearm = [&] {
    if (++runs < 3) again.ScheduleAt(rearm, false, At(2 + runs));
    Record(10 + runs)();
  };
  again.ScheduleAt(rearm, false, At(2));
  clock_.AdvanceTime(absl::Seconds(10));
  AwaitRuns(4);
  EXPECT_EQ(ran(), (std::vector<int>{1, 11, 12, 13}));
}

TEST_F(TimedCallTest, IdleTimerThreadWakesEveryTenSeconds) {
  TimedCall call;
  call.ScheduleAt(Record(1), false, At(0));  // make sure the thread runs
  AwaitRuns(1);
  clock_.WaitForWaiters(1);
  int64_t passes = TimedCall::TimerPassesForTesting();
  clock_.AdvanceTime(absl::Seconds(9));
  EXPECT_EQ(TimedCall::TimerPassesForTesting(), passes);
  clock_.AdvanceTime(absl::Seconds(1));
  while (TimedCall::TimerPassesForTesting() == passes) std::this_thread::yield();
  EXPECT_EQ(TimedCall::TimerPassesForTesting(), passes + 1);
}

TEST(TimedCallTimeTest, ConvertsTimesToSecondsSinceTheEpoch) {
  EXPECT_DOUBLE_EQ(TimedCall::ToWhen(absl::UnixEpoch() + absl::Milliseconds(1500)), 1.5);
  EXPECT_EQ(TimedCall::ToWhen(absl::InfiniteFuture()), HUGE_VAL);
  EXPECT_EQ(TimedCall::ToWhen(absl::InfinitePast()), -HUGE_VAL);
  EXPECT_EQ(TimedCall::FromWhen(HUGE_VAL), absl::InfiniteFuture());
  EXPECT_EQ(TimedCall::FromWhen(2.0), absl::UnixEpoch() + absl::Seconds(2));
}

}  // namespace
}  // namespace thread
