// Rate and timing operators on a manual clock: each table row gives the
// input timeline and the output timeline it must produce.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Observable/Operators/Delay.h"
#include "app/Observable/Operators/Limit.h"
#include "app/Observable/Operators/MinimumTimeWindow.h"
#include "app/Observable/Operators/ObserveOn.h"
#include "app/Observable/Operators/Throttle.h"
#include "app/Observable/Operators/TimelineTesting.h"
#include "app/Observable/PassthroughSubject.h"
#include "platform/dispatch/MainRunLoop.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantrel::timeline::OperatorUnderTest;
using vantrel::timeline::runTimeline;
using vantrel::timeline::ScopedTimeline;
using vantrel::timeline::Timed;
using vantrel::timeline::TimedOutput;
using vantrel::timeline::WallJump;

using Out = std::vector<TimedOutput<int>>;

struct TimelineCase {
  std::string name;
  OperatorUnderTest<int> makeOperator;
  std::vector<Timed> inputs;
  int64_t untilMs;
  Out expected;
  std::vector<WallJump> wallJumps = {};
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class RateTimeline : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(RateTimeline, ProducesExpectedOutputTimes) {
  const auto& c = GetParam();
  EXPECT_EQ(runTimeline<int>(c.makeOperator, c.inputs, c.untilMs, c.wallJumps), c.expected);
}

OperatorUnderTest<int> throttled(DispatchTimeInterval dueTime, ThrottleBehavior behavior) {
  return [=](const ObservablePtr<int>& s) { return throttle(s, dueTime, Scheduler::main(), behavior); };
}

const auto kRateMs100 = DispatchTimeInterval::milliseconds(100);
const std::vector<Timed> kBurst = {{0, 0}, {30, 30}, {60, 60}};

INSTANTIATE_TEST_SUITE_P(
    Throttle, RateTimeline,
    ::testing::Values(
        TimelineCase{"takeFirst_burst", throttled(kRateMs100, ThrottleBehavior::takeFirst), kBurst, 400, {{0, 0}}},
        // The last timer fires one due time after the value before the last.
        TimelineCase{"takeLast_burst", throttled(kRateMs100, ThrottleBehavior::takeLast), kBurst, 400, {{130, 60}}},
        TimelineCase{"takeFirstAndLast_burst", throttled(kRateMs100, ThrottleBehavior::takeFirstAndLast), kBurst, 400,
                     {{0, 0}, {130, 60}}},
        TimelineCase{"takeFirst_single", throttled(kRateMs100, ThrottleBehavior::takeFirst), {{0, 7}}, 300, {{0, 7}}},
        TimelineCase{"takeLast_single", throttled(kRateMs100, ThrottleBehavior::takeLast), {{0, 7}}, 300, {{100, 7}}},
        TimelineCase{"takeFirstAndLast_single", throttled(kRateMs100, ThrottleBehavior::takeFirstAndLast), {{0, 7}}, 300,
                     {{0, 7}}},
        TimelineCase{"takeFirstAndLast_twoBursts", throttled(kRateMs100, ThrottleBehavior::takeFirstAndLast),
                     {{0, 0}, {50, 50}, {400, 400}, {450, 450}}, 700,
                     {{0, 0}, {100, 50}, {400, 400}, {500, 450}}},
        TimelineCase{"zero_takeLast", throttled(DispatchTimeInterval::milliseconds(0), ThrottleBehavior::takeLast),
                     kBurst, 200, {{0, 0}, {30, 30}, {60, 60}}},
        TimelineCase{"zero_takeFirstAndLast",
                     throttled(DispatchTimeInterval::seconds(0), ThrottleBehavior::takeFirstAndLast), kBurst, 200,
                     {{0, 0}, {30, 30}, {60, 60}}},
        TimelineCase{"zero_takeFirst", throttled(DispatchTimeInterval::milliseconds(0), ThrottleBehavior::takeFirst),
                     kBurst, 200, {}},
        TimelineCase{"never_takeFirst", throttled(DispatchTimeInterval::never(), ThrottleBehavior::takeFirst),
                     {{0, 1}, {500, 2}, {3000, 3}}, 3100, {{0, 1}}},
        TimelineCase{"never_takeFirstAndLast",
                     throttled(DispatchTimeInterval::never(), ThrottleBehavior::takeFirstAndLast),
                     {{0, 1}, {500, 2}, {3000, 3}}, 3100, {{0, 1}}},
        TimelineCase{"never_takeLast", throttled(DispatchTimeInterval::never(), ThrottleBehavior::takeLast),
                     {{0, 1}, {500, 2}, {3000, 3}}, 3100, {}},
        // Remaining time is rounded to whole units of the due time: 0.4 s
        // left of a one-second due time rounds to zero and ends the burst.
        TimelineCase{"roundsToWholeUnits", throttled(DispatchTimeInterval::seconds(1), ThrottleBehavior::takeLast),
                     {{0, 0}, {600, 600}}, 2000, {{600, 600}}},
        TimelineCase{"roundsUpBelowHalf", throttled(DispatchTimeInterval::seconds(1), ThrottleBehavior::takeLast),
                     {{0, 0}, {400, 400}}, 2000, {{1400, 400}}},
        // A wall-clock jump neither ends nor stretches a burst.
        TimelineCase{"ignoresWallClockJump", throttled(kRateMs100, ThrottleBehavior::takeLast), {{0, 0}, {30, 30}}, 300,
                     {{100, 30}}, {{10, 1h}}}),
    [](const auto& info) { return info.param.name; });

OperatorUnderTest<int> limitedFrequency(int64_t n, DispatchTimeInterval window) {
  return [=](const ObservablePtr<int>& s) { return limitFrequency(s, n, window); };
}

OperatorUnderTest<int> minimumWindow(DispatchTimeInterval window, std::function<bool(const int&)> discard = {}) {
  return [=](const ObservablePtr<int>& s) { return minimumTimeWindow(s, window, Scheduler::main(), discard); };
}

INSTANTIATE_TEST_SUITE_P(
    LimitFrequency, RateTimeline,
    ::testing::Values(
        TimelineCase{"twoPerSecond", limitedFrequency(2, DispatchTimeInterval::seconds(1)),
                     {{0, 1}, {20, 2}, {40, 3}, {60, 4}, {80, 5}, {1500, 6}}, 1600, {{0, 1}, {20, 2}, {1500, 6}}},
        TimelineCase{"windowStartsWithFirstValueNotSubscription",
                     limitedFrequency(1, DispatchTimeInterval::milliseconds(100)),
                     {{250, 1}, {300, 2}, {351, 3}}, 400, {{250, 1}, {351, 3}}},
        TimelineCase{"neverPassesFirstN", limitedFrequency(2, DispatchTimeInterval::never()),
                     {{0, 1}, {10, 2}, {20, 3}, {5000, 4}}, 5000, {{0, 1}, {10, 2}}},
        TimelineCase{"zeroPassesNothing", limitedFrequency(0, DispatchTimeInterval::seconds(1)), {{0, 1}, {2000, 2}},
                     2000, {}},
        TimelineCase{"wallJumpBackDoesNotHoldWindowOpen", limitedFrequency(1, DispatchTimeInterval::seconds(1)),
                     {{0, 1}, {1500, 2}}, 1600, {{0, 1}, {1500, 2}}, {{100, -1h}}},
        TimelineCase{"wallJumpForwardDoesNotEndWindow", limitedFrequency(1, DispatchTimeInterval::seconds(1)),
                     {{0, 1}, {200, 2}}, 300, {{0, 1}}, {{100, 1h}}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    MinimumTimeWindow, RateTimeline,
    ::testing::Values(
        TimelineCase{"spacesABurst", minimumWindow(DispatchTimeInterval::seconds(1)), {{0, 1}, {0, 2}, {0, 3}}, 3000,
                     {{0, 1}, {1000, 2}, {2000, 3}}},
        // A value arriving while the window is open waits one whole window
        // from its own arrival.
        TimelineCase{"valueInsideWindowWaitsOneWindow", minimumWindow(DispatchTimeInterval::seconds(1)),
                     {{0, 1}, {500, 2}}, 2000, {{0, 1}, {1500, 2}}},
        TimelineCase{"valueAfterWindowGoesAtOnce", minimumWindow(DispatchTimeInterval::seconds(1)),
                     {{0, 1}, {1500, 2}}, 2000, {{0, 1}, {1500, 2}}},
        TimelineCase{"discardedValueLetsNextFollowInSameDrain",
                     minimumWindow(DispatchTimeInterval::seconds(1), [](const int& v) { return v == 2; }),
                     {{0, 1}, {0, 2}, {0, 3}}, 3000, {{0, 1}, {1000, 3}}},
        TimelineCase{"noRedrainWhenOnlyDiscardedValuesRemain",
                     minimumWindow(DispatchTimeInterval::seconds(1), [](const int& v) { return v == 3; }),
                     {{0, 1}, {0, 2}, {0, 3}, {2500, 4}}, 3000, {{0, 1}, {1000, 2}, {2500, 4}}},
        TimelineCase{"wallJumpForwardDoesNotCloseWindow", minimumWindow(DispatchTimeInterval::seconds(1)),
                     {{0, 1}, {200, 2}}, 1500, {{0, 1}, {1200, 2}}, {{100, 1h}}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    DelayAndObserveOn, RateTimeline,
    ::testing::Values(
        TimelineCase{"delayOneSecond",
                     [](const ObservablePtr<int>& s) { return delay(s, DispatchTimeInterval::seconds(1), Scheduler::main()); },
                     {{0, 1}, {300, 2}}, 2000, {{1000, 1}, {1300, 2}}},
        TimelineCase{"delayNeverSendsNothing",
                     [](const ObservablePtr<int>& s) { return delay(s, DispatchTimeInterval::never(), Scheduler::main()); },
                     {{0, 1}}, 1000, {}},
        TimelineCase{"observeOnMain", [](const ObservablePtr<int>& s) { return observeOn(s, Scheduler::main()); },
                     {{0, 1}, {5, 2}}, 10, {{0, 1}, {5, 2}}}),
    [](const auto& info) { return info.param.name; });

TEST(LimitFrequencyTest, SurplusGoesToOnDropInOrder) {
  ScopedTimeline timeline;
  auto subject = std::make_shared<PassthroughSubject<int>>();
  std::vector<int> sent, dropped;
  auto token = limitFrequency(subject, 2, DispatchTimeInterval::seconds(1), [&](const int& v) { dropped.push_back(v); })
                   ->subscribe(ValueCallback<int>([&](const int& v) { sent.push_back(v); }));
  for (int v = 1; v <= 5; ++v) subject->send(v);
  EXPECT_THAT(sent, ElementsAre(1, 2));
  EXPECT_THAT(dropped, ElementsAre(3, 4, 5));
}

TEST(LimitTest, PassesFirstN) {
  struct Case {
    int64_t n;
    std::vector<int> expected;
  };
  for (const auto& c : {Case{2, {1, 2}}, Case{0, {}}, Case{-1, {}}, Case{5, {1, 2, 3}}}) {
    auto subject = std::make_shared<PassthroughSubject<int>>();
    std::vector<int> sent;
    auto token = limit(subject, c.n)->subscribe(ValueCallback<int>([&](const int& v) { sent.push_back(v); }));
    for (int v = 1; v <= 3; ++v) subject->send(v);
    EXPECT_EQ(sent, c.expected) << "limit(" << c.n << ")";
  }
}

TEST(LimitTest, ValueSentBackFromCallbackCannotExceedLimit) {
  auto subject = std::make_shared<PassthroughSubject<int>>();
  std::vector<int> sent;
  auto token = limit(subject, 1)->subscribe(ValueCallback<int>([&](const int& v) {
    sent.push_back(v);
    if (v == 1) subject->send(2);
  }));
  subject->send(1);
  EXPECT_THAT(sent, ElementsAre(1));
}

TEST(ObserveOnTest, DeliversOnMainQueueAfterSenderReturnsAndDropsAfterRelease) {
  ScopedTimeline timeline;
  auto subject = std::make_shared<PassthroughSubject<int>>();
  std::vector<int> received;
  bool onMain = true;
  auto token = observeOn(subject, Scheduler::main())->subscribe(ValueCallback<int>([&](const int& v) {
    onMain = onMain && platform::dispatch::DispatchQueue::main()->isCurrent();
    received.push_back(v);
  }));
  std::thread sender([&] { subject->send(1); });
  sender.join();
  EXPECT_THAT(received, IsEmpty());
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(received, ElementsAre(1));
  EXPECT_TRUE(onMain);

  subject->send(2);
  token.reset();
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(received, ElementsAre(1));
}

TEST(TimedOperatorsTest, ReleasingTokenDropsPendingValues) {
  struct Case {
    std::string name;
    OperatorUnderTest<int> makeOperator;
  };
  const std::vector<Case> cases = {
      {"delay", [](const ObservablePtr<int>& s) { return delay(s, DispatchTimeInterval::seconds(1), Scheduler::main()); }},
      {"throttleTakeLast", throttled(kRateMs100, ThrottleBehavior::takeLast)},
      {"minimumTimeWindow", minimumWindow(DispatchTimeInterval::seconds(1))},
  };
  for (const auto& c : cases) {
    ScopedTimeline timeline;
    auto subject = std::make_shared<PassthroughSubject<int>>();
    std::vector<int> received;
    auto node = c.makeOperator(subject);
    auto token = node->subscribe(ValueCallback<int>([&](const int& v) { received.push_back(v); }));
    subject->send(1);
    subject->send(2);
    subject->send(3);
    MainRunLoop::runUntilIdle();
    const size_t before = received.size();
    token.reset();
    timeline.runTo(5000);
    EXPECT_EQ(received.size(), before) << c.name;
  }
}

TEST(ThrottleTest, EachSubscriptionHasItsOwnTimerQueue) {
  auto first = makeThrottleTimerQueue();
  auto second = makeThrottleTimerQueue();
  const std::string prefix = "com.zintra.Vantrel.common.Observable.timer_";
  ASSERT_EQ(first->label().rfind(prefix, 0), 0u);
  EXPECT_NE(first->label(), second->label());
  EXPECT_TRUE(first->isSerial());
  const std::string uuid = first->label().substr(prefix.size());
  EXPECT_THAT(uuid, ::testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
}

}  // namespace
}  // namespace vantrel
