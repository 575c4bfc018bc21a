#include "base/thread/fiber/select.h"

#include <set>
#include <thread>

#include "absl/synchronization/notification.h"
#include "base/thread/fiber/channel.h"
#include "base/thread/fiber/permanent_event.h"
#include "base/util/time/simulated_clock.h"
#include "gtest/gtest.h"

namespace thread {
namespace {

TEST(SelectTest, TwoReadyCasesAreNotAlwaysChosenInTheSameOrder) {
  PermanentEvent a;
  PermanentEvent b;
  a.Notify();
  b.Notify();
  std::set<int> chosen;
  for (int i = 0; i < 64 && chosen.size() < 2; ++i) chosen.insert(Select({a.OnNotified(), b.OnNotified()}));
  EXPECT_EQ(chosen, (std::set<int>{0, 1}));
}

TEST(SelectTest, OrderIsAPermutation) {
  for (int n = 1; n <= 6; ++n) {
    int32_t order[6];
    internal::SelectOrder(n, order);
    std::set<int32_t> seen(order, order + n);
    EXPECT_EQ(seen.size(), static_cast<size_t>(n));
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), n - 1);
  }
}

TEST(SelectTest, PollingWithNothingReadyReturnsAtOnceAndQueuesNothing) {
  PermanentEvent event;
  Channel<int> ch(0);
  int value = 0;
  bool ok = false;
  EXPECT_EQ(Select({event.OnNotified(), ch.OnRead(&value, &ok)}, absl::InfinitePast()), -1);
  EXPECT_EQ(ch.queued_readers(), 0);
  // A polling write finds no reader to pair with.
  int v = 7;
  EXPECT_EQ(Select({ch.OnWrite(&v)}, absl::InfinitePast()), -1);
  EXPECT_EQ(ch.queued_writers(), 0);
}

TEST(SelectTest, PastDeadlineReturnsMinusOneAndWithdrawsItsWaiters) {
  PermanentEvent event;
  Channel<int> ch(0);
  int value = 0;
  bool ok = false;
  EXPECT_EQ(Select({event.OnNotified(), ch.OnRead(&value, &ok)}, absl::Now() - absl::Seconds(1)), -1);
  EXPECT_EQ(ch.queued_readers(), 0);
  event.Notify();  // nobody left to wake
}

TEST(SelectTest, EventNotifiedBeforeTheCallCompletesItAtOnce) {
  PermanentEvent event;
  event.Notify();
  event.Notify();  // idempotent
  EXPECT_TRUE(event.HasBeenNotified());
  EXPECT_EQ(Select({event.OnNotified()}), 0);
  EXPECT_EQ(Select({event.OnNotified()}, absl::InfinitePast()), 0);
}

TEST(SelectTest, EventNotifiedWhileTheCallWaitsWakesIt) {
  PermanentEvent never;
  PermanentEvent event;
  Channel<int> ch(0);
  int result = -2;
  std::thread waiter([&] { result = Select({never.OnNotified(), event.OnNotified()}); });
  event.Notify();
  waiter.join();
  EXPECT_EQ(result, 1);
}

TEST(SelectTest, DeadlineOnAnInjectedClockEndsTheWaitWhenThatClockPassesIt) {
  util::SimulatedClock clock;
  PermanentEvent event;
  int result = -2;
  std::thread waiter(
      [&] { result = Select({event.OnNotified()}, clock.TimeNow() + absl::Seconds(5), &clock); });
  clock.WaitForWaiters(1);
  clock.AdvanceTime(absl::Seconds(5));
  waiter.join();
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(event.HasBeenNotified());
}

TEST(SelectTest, EventWakesACallWaitingOnAnInjectedClock) {
  util::SimulatedClock clock;
  PermanentEvent event;
  int result = -2;
  std::thread waiter(
      [&] { result = Select({event.OnNotified()}, clock.TimeNow() + absl::Seconds(5), &clock); });
  clock.WaitForWaiters(1);
  event.Notify();
  waiter.join();
  EXPECT_EQ(result, 0);
}

TEST(SelectDeathTest, EmptyCaseListIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Select(absl::Span<const Case>()), "No cases provided");
}

}  // namespace
}  // namespace thread
