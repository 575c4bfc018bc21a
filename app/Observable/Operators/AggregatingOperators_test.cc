// Aggregate (on a manual clock) and the combine-latest family.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Observable/Operators/Aggregate.h"
#include "app/Observable/Operators/CombineLatest.h"
#include "app/Observable/Operators/TimelineTesting.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/ReplaySubject.h"
#include "platform/dispatch/MainRunLoop.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::dispatch::MainRunLoop;
using timeline::runTimeline;
using timeline::ScopedTimeline;
using timeline::Timed;
using timeline::TimedOutput;
using timeline::WallJump;

using Arrays = std::vector<TimedOutput<std::vector<int>>>;

struct AggregateCase {
  std::string name;
  DispatchTimeInterval window;
  std::vector<Timed> inputs;
  int64_t untilMs;
  Arrays expected;
  std::vector<WallJump> wallJumps = {};
};

void PrintTo(const AggregateCase& c, std::ostream* os) { *os << c.name; }

class AggregateTimeline : public ::testing::TestWithParam<AggregateCase> {};

TEST_P(AggregateTimeline, ProducesExpectedArrays) {
  const auto& c = GetParam();
  auto make = [&](const ObservablePtr<int>& s) { return aggregate(s, c.window, Scheduler::main()); };
  EXPECT_EQ(runTimeline<std::vector<int>>(make, c.inputs, c.untilMs, c.wallJumps), c.expected);
}

const auto kMs100 = DispatchTimeInterval::milliseconds(100);

INSTANTIATE_TEST_SUITE_P(
    Aggregate, AggregateTimeline,
    ::testing::Values(
        AggregateCase{"oneWindow", kMs100, {{0, 1}, {30, 2}, {60, 3}}, 300, {{100, {1, 2, 3}}}},
        // The window is measured from its first value, not from subscribing.
        AggregateCase{"windowFromFirstValue", kMs100, {{40, 1}, {120, 2}}, 300, {{140, {1, 2}}}},
        AggregateCase{"twoWindows", kMs100, {{0, 1}, {150, 2}, {170, 3}}, 400, {{100, {1}}, {250, {2, 3}}}},
        AggregateCase{"firstValueAtSubscriptionInstant", kMs100, {{0, 1}}, 200, {{100, {1}}}},
        AggregateCase{"neverNeverSends", DispatchTimeInterval::never(), {{0, 1}, {50, 2}}, 1000, {}},
        // A wall-clock jump back must not keep an ended window open: the
        // value at 150 opens a new window and is sent.
        AggregateCase{"wallJumpBack", kMs100, {{0, 1}, {150, 2}}, 400, {{100, {1}}, {250, {2}}}, {{10, -1h}}}),
    [](const auto& info) { return info.param.name; });

TEST(AggregateTest, ReleasingTokenBeforeFlushDropsValues) {
  ScopedTimeline timeline;
  auto subject = std::make_shared<PassthroughSubject<int>>();
  std::vector<std::vector<int>> received;
  auto token = aggregate(subject, kMs100, Scheduler::main())
                   ->subscribe(ValueCallback<std::vector<int>>([&](const auto& v) { received.push_back(v); }));
  subject->send(1);
  token.reset();
  timeline.runTo(500);
  EXPECT_THAT(received, IsEmpty());
}

TEST(AggregateTest, ValueSentDuringFlushIsKeptForNextWindow) {
  ScopedTimeline timeline;
  auto subject = std::make_shared<PassthroughSubject<int>>();
  std::vector<std::vector<int>> received;
  auto token = aggregate(subject, kMs100, Scheduler::main())
                   ->subscribe(ValueCallback<std::vector<int>>([&](const std::vector<int>& v) {
                     received.push_back(v);
                     if (v.front() == 1) subject->send(2);
                   }));
  subject->send(1);
  timeline.runTo(400);
  EXPECT_THAT(received, ElementsAre(ElementsAre(1), ElementsAre(2)));
}

TEST(CombineLatestTest, EmitsOnceBothHaveSentThenOnEveryValue) {
  auto numbers = std::make_shared<PassthroughSubject<int>>();
  auto letters = std::make_shared<PassthroughSubject<std::string>>();
  std::vector<std::pair<int, std::string>> received;
  auto token = combineLatest(numbers, letters)->subscribe(ValueCallback<std::pair<int, std::string>>(
      [&](const auto& p) { received.push_back(p); }));
  numbers->send(1);
  numbers->send(2);
  letters->send("x");
  numbers->send(3);
  letters->send("y");
  EXPECT_THAT(received, ElementsAre(std::pair(2, std::string("x")), std::pair(3, std::string("x")),
                                    std::pair(3, std::string("y"))));
}

TEST(CombineLatestTest, TwoReplayingSourcesEmitOnceDuringSubscribe) {
  auto first = std::make_shared<ReplaySubject<int>>(1);
  auto second = std::make_shared<ReplaySubject<int>>(10);
  std::vector<std::pair<int, int>> received;
  auto token = combineLatest(first, second)->subscribe(ValueCallback<std::pair<int, int>>(
      [&](const auto& p) { received.push_back(p); }));
  EXPECT_THAT(received, ElementsAre(std::pair(1, 10)));
}

TEST(CombineLatestTest, ThreeSourcesAndEachSubscriberStartsAfresh) {
  auto a = std::make_shared<PassthroughSubject<int>>();
  auto b = std::make_shared<PassthroughSubject<char>>();
  auto c = std::make_shared<PassthroughSubject<bool>>();
  auto node = combineLatest(a, b, c);
  std::vector<std::tuple<int, char, bool>> early, late;
  auto earlyToken = node->subscribe(ValueCallback<std::tuple<int, char, bool>>([&](const auto& t) { early.push_back(t); }));
  a->send(1);
  b->send('b');
  auto lateToken = node->subscribe(ValueCallback<std::tuple<int, char, bool>>([&](const auto& t) { late.push_back(t); }));
  c->send(true);
  a->send(2);
  EXPECT_THAT(early, ElementsAre(std::tuple(1, 'b', true), std::tuple(2, 'b', true)));
  EXPECT_THAT(late, IsEmpty());
}

TEST(CombineLatestTest, CancellingTokenEndsEverySourceSubscription) {
  auto a = std::make_shared<PassthroughSubject<int>>();
  auto b = std::make_shared<PassthroughSubject<int>>();
  int count = 0;
  auto token = combineLatest(a, b)->subscribe(ValueCallback<std::pair<int, int>>([&](const auto&) { ++count; }));
  a->send(1);
  b->send(1);
  token->cancel();
  a->send(2);
  b->send(2);
  EXPECT_EQ(count, 1);
}

TEST(CombineLatestManyTest, SourceCounts) {
  {
    int count = 0;
    auto token = combineLatestMany<int>({})->subscribe(ValueCallback<std::vector<int>>([&](const auto&) { ++count; }));
    EXPECT_FALSE(token->isCancelled());
    EXPECT_EQ(count, 0);
  }
  {
    auto only = std::make_shared<PassthroughSubject<int>>();
    std::vector<std::vector<int>> received;
    auto token = combineLatestMany<int>({only})->subscribe(
        ValueCallback<std::vector<int>>([&](const auto& v) { received.push_back(v); }));
    only->send(4);
    only->send(5);
    EXPECT_THAT(received, ElementsAre(ElementsAre(4), ElementsAre(5)));
  }
  {
    std::vector<std::shared_ptr<PassthroughSubject<int>>> sources(3);
    std::vector<ObservablePtr<int>> asObservables;
    for (auto& s : sources) {
      s = std::make_shared<PassthroughSubject<int>>();
      asObservables.push_back(s);
    }
    std::vector<std::vector<int>> received;
    auto token = combineLatestMany(asObservables)->subscribe(
        ValueCallback<std::vector<int>>([&](const auto& v) { received.push_back(v); }));
    sources[2]->send(30);
    sources[0]->send(10);
    sources[0]->send(11);
    sources[1]->send(20);
    sources[2]->send(31);
    EXPECT_THAT(received, ElementsAre(ElementsAre(11, 20, 30), ElementsAre(11, 20, 31)));
  }
}

}  // namespace
}  // namespace vantrel
