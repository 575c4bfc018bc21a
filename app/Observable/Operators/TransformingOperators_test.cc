// map, scan, skip, startsWith, merge, withLatestFrom, zip and the
// contextualized map.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Observable/ContextualizedObservable.h"
#include "app/Observable/Operators/Map.h"
#include "app/Observable/Operators/Merge.h"
#include "app/Observable/Operators/Scan.h"
#include "app/Observable/Operators/Skip.h"
#include "app/Observable/Operators/StartsWith.h"
#include "app/Observable/Operators/WithLatestFrom.h"
#include "app/Observable/Operators/Zip.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/ReplaySubject.h"

namespace vantrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

template <typename T>
struct Recorder {
  std::vector<T> values;
  ValueCallback<T> callback() {
    return [this](const T& v) { values.push_back(v); };
  }
};

TEST(MapTest, TransformsEveryValue) {
  auto subject = std::make_shared<PassthroughSubject<int>>();
  Recorder<std::string> doubled;
  Recorder<Unit> units;
  auto t1 = map(subject, [](int v) { return std::to_string(v * 2); })->subscribe(doubled.callback());
  auto t2 = mapToVoid(subject)->subscribe(units.callback());
  for (int v : {1, 2, 3}) subject->send(v);
  EXPECT_THAT(doubled.values, ElementsAre("2", "4", "6"));
  EXPECT_EQ(units.values.size(), 3u);
}

TEST(ScanTest, AccumulatesPerSubscriber) {
  auto subject = std::make_shared<PassthroughSubject<int>>();
  auto sums = scan(subject, 0, [](int acc, int v) { return acc + v; });
  Recorder<int> first, second;
  auto t1 = sums->subscribe(first.callback());
  for (int v : {1, 2, 3}) subject->send(v);
  auto t2 = sums->subscribe(second.callback());
  subject->send(4);
  EXPECT_THAT(first.values, ElementsAre(1, 3, 6, 10));
  EXPECT_THAT(second.values, ElementsAre(4));
}

TEST(ScanTest, AccumulatorGetsAccumulatedValueFirst) {
  auto subject = std::make_shared<PassthroughSubject<std::string>>();
  Recorder<std::string> joined;
  auto t = scan(subject, std::string(">"), [](const std::string& acc, const std::string& v) { return acc + v; })
               ->subscribe(joined.callback());
  subject->send("a");
  subject->send("b");
  EXPECT_THAT(joined.values, ElementsAre(">a", ">ab"));
}

TEST(SkipTest, SkipsFirstN) {
  struct Case {
    int64_t n;
    std::vector<int> expected;
  };
  for (const auto& c : {Case{2, {3, 4}}, Case{0, {1, 2, 3, 4}}, Case{-5, {1, 2, 3, 4}}, Case{9, {}}}) {
    auto subject = std::make_shared<PassthroughSubject<int>>();
    Recorder<int> out;
    auto t = skip(subject, c.n)->subscribe(out.callback());
    for (int v : {1, 2, 3, 4}) subject->send(v);
    EXPECT_EQ(out.values, c.expected) << "skip(" << c.n << ")";
  }
}

TEST(StartsWithTest, EverySubscriberGetsStartingValueDuringSubscribe) {
  auto subject = std::make_shared<PassthroughSubject<int>>();
  auto node = startsWith(subject, 0);
  Recorder<int> first, second;
  auto t1 = node->subscribe(first.callback());
  EXPECT_THAT(first.values, ElementsAre(0));
  subject->send(1);
  auto t2 = node->subscribe(second.callback());
  subject->send(2);
  EXPECT_THAT(first.values, ElementsAre(0, 1, 2));
  EXPECT_THAT(second.values, ElementsAre(0, 2));
}

TEST(StartsWithTest, InitialValueCallbackRunsOncePerSubscriberBeforeReplay) {
  auto subject = std::make_shared<ReplaySubject<int>>(5);
  int calls = 0;
  auto node = startsWith(subject, [&] { return 100 + ++calls; });
  Recorder<int> first, second;
  auto t1 = node->subscribe(first.callback());
  auto t2 = node->subscribe(second.callback());
  EXPECT_EQ(calls, 2);
  EXPECT_THAT(first.values, ElementsAre(101, 5));
  EXPECT_THAT(second.values, ElementsAre(102, 5));
}

TEST(MergeTest, FormsAndOrder) {
  auto a = std::make_shared<PassthroughSubject<int>>();
  auto b = std::make_shared<PassthroughSubject<int>>();
  Recorder<int> variadic, withSelfTwice, empty;
  auto t1 = merge(a, b)->subscribe(variadic.callback());
  auto t2 = merge(a, std::vector<ObservablePtr<int>>{a})->subscribe(withSelfTwice.callback());
  auto t3 = merge(std::vector<ObservablePtr<int>>{})->subscribe(empty.callback());
  a->send(1);
  b->send(2);
  a->send(3);
  EXPECT_THAT(variadic.values, ElementsAre(1, 2, 3));
  EXPECT_THAT(withSelfTwice.values, ElementsAre(1, 1, 3, 3));
  EXPECT_THAT(empty.values, IsEmpty());
  t1->cancel();
  b->send(4);
  EXPECT_THAT(variadic.values, ElementsAre(1, 2, 3));
}

TEST(WithLatestFromTest, PairsParentValuesWithLatestOther) {
  auto parent = std::make_shared<PassthroughSubject<int>>();
  auto other = std::make_shared<PassthroughSubject<std::string>>();
  Recorder<std::pair<int, std::string>> out;
  auto t = withLatestFrom(parent, other)->subscribe(out.callback());
  parent->send(1);  // dropped: other has not sent
  other->send("x");
  other->send("y");  // other alone sends nothing
  parent->send(2);
  parent->send(3);
  EXPECT_THAT(out.values, ElementsAre(std::pair(2, std::string("y")), std::pair(3, std::string("y"))));
}

TEST(WithLatestFromTest, ReplayingOtherIsSubscribedBeforeReplayingParent) {
  auto parent = std::make_shared<ReplaySubject<int>>(1);
  auto other = std::make_shared<ReplaySubject<char>>('o');
  Recorder<std::pair<int, char>> out;
  auto t = withLatestFrom(parent, other)->subscribe(out.callback());
  EXPECT_THAT(out.values, ElementsAre(std::pair(1, 'o')));
}

TEST(ZipTest, PairsUnpairedValuesAndNewerReplacesOlder) {
  auto first = std::make_shared<PassthroughSubject<int>>();
  auto second = std::make_shared<PassthroughSubject<char>>();
  Recorder<std::pair<int, char>> out;
  auto t = zip(first, second)->subscribe(out.callback());
  first->send(1);
  first->send(2);
  second->send('x');
  second->send('y');
  first->send(3);
  EXPECT_THAT(out.values, ElementsAre(std::pair(2, 'x'), std::pair(3, 'y')));
}

TEST(ZipTest, TripleNeedsAllThreeThenStartsAgain) {
  auto a = std::make_shared<PassthroughSubject<int>>();
  auto b = std::make_shared<PassthroughSubject<int>>();
  auto c = std::make_shared<PassthroughSubject<int>>();
  Recorder<std::tuple<int, int, int>> out;
  auto t = zip(a, b, c)->subscribe(out.callback());
  a->send(1);
  b->send(2);
  EXPECT_THAT(out.values, IsEmpty());
  c->send(3);
  a->send(4);
  c->send(6);
  EXPECT_THAT(out.values, ElementsAre(std::tuple(1, 2, 3)));
  b->send(5);
  EXPECT_THAT(out.values, ElementsAre(std::tuple(1, 2, 3), std::tuple(4, 5, 6)));
}

TEST(ZipTest, ReleasingTokenDropsUnpairedValues) {
  auto first = std::make_shared<PassthroughSubject<int>>();
  auto second = std::make_shared<PassthroughSubject<int>>();
  Recorder<std::pair<int, int>> out;
  auto t = zip(first, second)->subscribe(out.callback());
  first->send(1);
  t.reset();
  second->send(2);
  EXPECT_THAT(out.values, IsEmpty());
  EXPECT_TRUE(first->observers().front().expired());
}

TEST(ContextualizedMapTest, TransformsValuesRoutedToSubscribersContext) {
  auto source = std::make_shared<PassthroughSubject<int>>();
  auto byParity = ContextualizedObservable<int, bool>::make(source, [](const int& v) { return v % 2 == 0; });
  auto labelled = map(byParity, [](const int& v) { return "#" + std::to_string(v); });
  Recorder<std::string> even, odd;
  Recorder<Unit> evenSignals;
  auto t1 = labelled->subscribe(true, even.callback());
  auto t2 = labelled->observable(false)->subscribe(odd.callback());
  auto t3 = mapToVoid(byParity)->subscribe(true, evenSignals.callback());
  for (int v : {1, 2, 3, 4}) source->send(v);
  EXPECT_THAT(even.values, ElementsAre("#2", "#4"));
  EXPECT_THAT(odd.values, ElementsAre("#1", "#3"));
  EXPECT_EQ(evenSignals.values.size(), 2u);
}

}  // namespace
}  // namespace vantrel
