// compactMap and its weak variants, debug, distinctUntilChanged, filter and
// flatMapLatest. delay's timings are in the rate operators' timeline table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Observable/JustReplay.h"
#include "app/Observable/Operators/CompactMap.h"
#include "app/Observable/Operators/Debug.h"
#include "app/Observable/Operators/DistinctUntilChanged.h"
#include "app/Observable/Operators/Filter.h"
#include "app/Observable/Operators/FlatMapLatest.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/ReplaySubject.h"

namespace vantrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sends |inputs| through |node| built over a fresh subject and returns what
// one subscriber received.
template <typename In, typename Make>
auto collect(Make make, const std::vector<In>& inputs) {
  auto subject = std::make_shared<PassthroughSubject<In>>();
  auto node = make(subject);
  using Out = ObservableValue<typename decltype(node)::element_type>;
  std::vector<Out> received;
  auto token = node->subscribe(ValueCallback<Out>([&](const Out& v) { received.push_back(v); }));
  for (const auto& v : inputs) subject->send(v);
  return received;
}

TEST(CompactMapTest, DropsEmptyResults) {
  auto evens = [](const ObservablePtr<int>& s) {
    return compactMap(s, [](int v) -> std::optional<int> { return v % 2 == 0 ? std::optional(v) : std::nullopt; });
  };
  EXPECT_THAT(collect<int>(evens, {1, 2, 3, 4}), ElementsAre(2, 4));
  EXPECT_THAT(collect<std::optional<int>>([](const auto& s) { return ignoreNil(s); }, {1, std::nullopt, 3}),
              ElementsAre(1, 3));
}

TEST(CompactMapTest, WeakVariantsStopOnceObjectIsGone) {
  struct Owner {
    int offset = 100;
  };
  auto owner = std::make_shared<Owner>();
  auto subject = std::make_shared<PassthroughSubject<int>>();
  auto units = std::make_shared<PassthroughSubject<Unit>>();
  std::vector<int> paired, mapped;
  int weakHits = 0;
  auto t1 = withWeak(subject, owner)->subscribe(ValueCallback<std::pair<std::shared_ptr<Owner>, int>>(
      [&](const auto& p) { paired.push_back(p.first->offset + p.second); }));
  auto t2 = map(subject, owner, [](Owner& o, const int& v) { return o.offset * v; })
                ->subscribe(ValueCallback<int>([&](const int& v) { mapped.push_back(v); }));
  auto t3 = mapToWeak(units, owner)->subscribe(ValueCallback<std::shared_ptr<Owner>>([&](const auto& o) {
    if (o) ++weakHits;
  }));
  subject->send(1);
  units->send(Unit{});
  owner.reset();
  subject->send(2);
  units->send(Unit{});
  EXPECT_THAT(paired, ElementsAre(101));
  EXPECT_THAT(mapped, ElementsAre(100));
  EXPECT_EQ(weakHits, 1);
}

TEST(DistinctUntilChangedTest, ComparesWithLastValueSentOn) {
  EXPECT_THAT(collect<int>([](const auto& s) { return distinctUntilChanged(s); }, {1, 1, 2, 2, 1}),
              ElementsAre(1, 2, 1));
  // 1.12 differs from 1.05 by less than 0.1 but from the last sent 1.0 by more.
  auto near = [](const ObservablePtr<double>& s) {
    return distinctUntilChanged(s, [](double previous, double next) { return next - previous < 0.1 && previous - next < 0.1; });
  };
  EXPECT_THAT(collect<double>(near, {1.0, 1.05, 1.12}), ElementsAre(1.0, 1.12));
}

TEST(DistinctUntilChangedTest, EachSubscriberStartsAfresh) {
  auto subject = std::make_shared<ReplaySubject<int>>(7);
  auto node = distinctUntilChanged(subject);
  std::vector<int> first, second;
  auto t1 = node->subscribe(ValueCallback<int>([&](const int& v) { first.push_back(v); }));
  subject->send(7);
  auto t2 = node->subscribe(ValueCallback<int>([&](const int& v) { second.push_back(v); }));
  EXPECT_THAT(first, ElementsAre(7));
  EXPECT_THAT(second, ElementsAre(7));
}

TEST(FilterTest, PredicateAndBooleanForms) {
  EXPECT_THAT(collect<int>([](const auto& s) { return filter(s, [](int v) { return v > 1; }); }, {1, 2, 3}),
              ElementsAre(2, 3));
  EXPECT_THAT(collect<bool>([](const auto& s) { return filterTrue(s); }, {true, false, true}), ElementsAre(true, true));
  EXPECT_THAT(collect<bool>([](const auto& s) { return filterFalse(s); }, {true, false, true}), ElementsAre(false));
}

TEST(DebugTest, PrintsTimePrefixAndDescriptionThenPassesValueOn) {
  ::testing::internal::CaptureStdout();
  auto described = collect<int>([](const auto& s) { return debug(s, "effects", [](const int& v) { return "#" + std::to_string(v); }); },
                                {5});
  auto plain = collect<int>([](const auto& s) { return debug(s, "effects"); }, {6});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(described, ElementsAre(5));
  EXPECT_THAT(plain, ElementsAre(6));
  EXPECT_THAT(out, ::testing::MatchesRegex("\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}\\] effects: #5\n"
                                           "\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}\\] effects: 6\n"));
}

TEST(DebugTest, SideEffectRunsBeforeValueGoesOn) {
  std::vector<std::string> order;
  auto subject = std::make_shared<PassthroughSubject<int>>();
  auto token = debug(subject, [&](const int& v) { order.push_back("tap " + std::to_string(v)); })
                   ->subscribe(ValueCallback<int>([&](const int& v) { order.push_back("got " + std::to_string(v)); }));
  subject->send(1);
  EXPECT_THAT(order, ElementsAre("tap 1", "got 1"));
}

TEST(DebugTest, DefaultDescriptionOfUnprintableValueNamesItsType) {
  struct Opaque {};
  EXPECT_EQ(defaultDebugDescription(true), "true");
  EXPECT_THAT(defaultDebugDescription(Opaque{}), ::testing::MatchesRegex("<.*Opaque>"));
}

class FlatMapLatestTest : public ::testing::Test {
 protected:
  std::shared_ptr<PassthroughSubject<int>> outer = std::make_shared<PassthroughSubject<int>>();
  std::shared_ptr<ReplaySubject<std::string>> a = std::make_shared<ReplaySubject<std::string>>("a0");
  std::shared_ptr<PassthroughSubject<std::string>> b = std::make_shared<PassthroughSubject<std::string>>();
  std::vector<std::string> received;

  ObservablePtr<std::string> pick(int v) const {
    if (v == 0) return a;
    if (v == 1) return b;
    return nullptr;
  }
  ValueCallback<std::string> record() {
    return [this](const std::string& s) { received.push_back(s); };
  }
};

TEST_F(FlatMapLatestTest, SwitchesToLatestInnerStream) {
  auto token = flatMapLatest(outer, [this](int v) { return pick(v); })->subscribe(record());
  outer->send(0);  // replays a0
  a->send("a1");
  outer->send(1);
  a->send("a2");
  b->send("b1");
  EXPECT_THAT(received, ElementsAre("a0", "a1", "b1"));
}

TEST_F(FlatMapLatestTest, IgnoringNilKeepsCurrentInnerSubscription) {
  auto token = flatMapLatestIgnoringNil(outer, [this](int v) { return pick(v); })->subscribe(record());
  outer->send(1);
  b->send("b1");
  outer->send(9);  // no stream for 9
  b->send("b2");
  EXPECT_THAT(received, ElementsAre("b1", "b2"));
}

TEST_F(FlatMapLatestTest, ReleasingTokenEndsInnerSubscription) {
  auto token = flatMapLatest(outer, [this](int v) { return pick(v); })->subscribe(record());
  outer->send(1);
  token.reset();
  b->send("late");
  EXPECT_THAT(received, IsEmpty());
}

}  // namespace
}  // namespace vantrel
