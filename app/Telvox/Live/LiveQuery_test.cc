#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Telvox/Live/AnyDataWindow.h"
#include "app/Telvox/Live/AnyLiveQuery.h"
#include "app/Telvox/Live/AnyPaginator.h"
#include "app/Telvox/Live/AnyResolutionQuery.h"
#include "app/Telvox/Live/LiveTestQueries.h"

namespace telvox {
namespace {

using ::testing::ElementsAre;
using testing::Observer;
using testing::VectorLiveQuery;

TEST(AnyLiveIndexTest, ComparisonsFollowTheBoxedIndexes) {
  struct Case {
    int a, b;
    bool eq, lt, le, gt, ge;
  };
  const Case cases[] = {
      {3, 3, true, false, true, false, true},
      {2, 3, false, true, true, false, false},
      {4, 3, false, false, false, true, true},
  };
  for (const auto& c : cases) {
    AnyLiveIndex a(c.a), b(c.b);
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
    EXPECT_EQ(a == b, c.eq);
    EXPECT_EQ(a != b, !c.eq);
    EXPECT_EQ(a < b, c.lt);
    EXPECT_EQ(a <= b, c.le);
    EXPECT_EQ(a > b, c.gt);
    EXPECT_EQ(a >= b, c.ge);
  }
  AnyLiveIndex a(7);
  AnyLiveIndex copy = a;
  EXPECT_EQ(copy.base(), a.base());
  EXPECT_EQ(a.unwrap<int>(), 7);
}

TEST(AnyLiveIndexDeathTest, IndexesOfDifferentTypesStopTheProcess) {
  AnyLiveIndex number(1);
  AnyLiveIndex text(std::string("1"));
  EXPECT_DEATH((void)(number == text), "Could not cast value of type");
  EXPECT_DEATH((void)number.unwrap<long>(), "to 'long'");
}

TEST(AnyLiveQueryTest, EmptyQueryHasNoElementsThroughErasureAndMap) {
  auto source = std::make_shared<VectorLiveQuery<int>>();
  AnyLiveQuery<int> erased(source);
  EXPECT_TRUE(erased.startIndex() == erased.endIndex());
  EXPECT_EQ(erased.count(), 0u);
  EXPECT_TRUE(erased.isEmpty());
  for (int value : erased) ADD_FAILURE() << "unexpected element " << value;

  auto mapped = erased.map([](int v) { return v * 2; });
  EXPECT_EQ(mapped.count(), 0u);
  EXPECT_TRUE(mapped.elements().empty());
}

TEST(AnyLiveQueryTest, ReadsGoToTheUnderlyingQueryAtThatMoment) {
  auto source = std::make_shared<VectorLiveQuery<std::string>>(std::vector<std::string>{"a", "b", "c"});
  AnyLiveQuery<std::string> erased(source);
  EXPECT_EQ(erased.count(), 3u);
  EXPECT_THAT(erased.elements(), ElementsAre("a", "b", "c"));
  auto second = erased.indexAfter(erased.startIndex());
  EXPECT_EQ(erased[second], "b");
  EXPECT_TRUE(erased.startIndex() < second);
  EXPECT_TRUE(second < erased.endIndex());
  EXPECT_EQ(distance(erased, erased.startIndex(), erased.endIndex()), 3u);
  EXPECT_EQ(erased[indexOffsetBy(erased, erased.startIndex(), 2)], "c");

  source->replace({"x"});
  EXPECT_THAT(erased.elements(), ElementsAre("x"));
}

TEST(AnyLiveQueryTest, SubscribingThroughTheErasureSubscribesToTheUnderlyingEvent) {
  auto source = std::make_shared<VectorLiveQuery<int>>(std::vector<int>{1});
  AnyLiveQuery<int> erased(source);
  EXPECT_EQ(erased.didChange(), source->didChange());

  auto observer = std::make_shared<Observer>();
  std::vector<int> seen;
  erased.didChange()->subscribe(observer, [&](const Void&) {
    ++observer->calls;
    seen = erased.elements();
  });
  source->replace({4, 5});
  EXPECT_EQ(observer->calls, 1);
  EXPECT_THAT(seen, ElementsAre(4, 5));
}

TEST(AnyLiveQueryTest, ErasedQueryKeepsItsSourceAlive) {
  std::weak_ptr<VectorLiveQuery<int>> weak;
  std::optional<AnyLiveQuery<int>> erased;
  {
    auto source = std::make_shared<VectorLiveQuery<int>>(std::vector<int>{9});
    weak = source;
    erased.emplace(source);
  }
  ASSERT_FALSE(weak.expired());
  EXPECT_THAT(erased->elements(), ElementsAre(9));
  erased.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(MapLiveQueryTest, ConvertsOnEveryReadAndFollowsChanges) {
  auto source = std::make_shared<VectorLiveQuery<int>>(std::vector<int>{1, 2});
  int conversions = 0;
  auto mapped = map(source, [&](int v) {
    ++conversions;
    return std::to_string(v * 10);
  });
  EXPECT_EQ(mapped[0], "10");
  EXPECT_EQ(mapped[0], "10");
  EXPECT_EQ(conversions, 2);
  EXPECT_EQ(mapped.didChange(), source->didChange());

  source->replace({3, 4, 5});
  EXPECT_THAT(mapped.elements(), ElementsAre("30", "40", "50"));

  // A mapped view can itself be erased; positions are then erased too.
  AnyLiveQuery<std::string> erased(mapped);
  EXPECT_THAT(erased.elements(), ElementsAre("30", "40", "50"));
}

}  // namespace
}  // namespace telvox

namespace telvox {
namespace {

TEST(LiveErasureDeathTest, AbstractOperationsStopWithTheirMessage) {
  live_detail::AbstractLiveQuery<int> query;
  EXPECT_DEATH(query.startIndex(), "abstract method\\.");
  live_detail::AbstractDataWindow<int> window;
  EXPECT_DEATH(window.loadMore(1), "abstract method\\.");
  live_detail::AbstractResolutionQuery<int, int> resolution;
  EXPECT_DEATH(resolution.didChange(), "abstract method\\.");
  paginator_detail::AbstractPaginator<int> paginator;
  EXPECT_DEATH(paginator.canExpand(), "abstract method");
}

}  // namespace
}  // namespace telvox
