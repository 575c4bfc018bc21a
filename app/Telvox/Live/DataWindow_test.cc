#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Telvox/Live/AnyDataWindow.h"
#include "app/Telvox/Live/LiveTestQueries.h"
#include "platform/dispatch/MainRunLoop.h"

namespace telvox {
namespace {

using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using testing::GrowingWindow;
using testing::Observer;

std::vector<int> oneTo(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

class DataWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { MainRunLoop::runUntilIdle(); }
};

TEST_F(DataWindowTest, CountIsTheHeldPartWhileAllItemsCountIsTheWholeResult) {
  auto window = std::make_shared<GrowingWindow<int>>(oneTo(12), 5);
  AnyDataWindow<int> erased(window);
  EXPECT_EQ(erased.count(), 5u);
  EXPECT_EQ(erased.allItemsCount(), 12);
  EXPECT_THAT(erased.elements(), ElementsAre(1, 2, 3, 4, 5));
}

TEST_F(DataWindowTest, EmptyWindowStillReportsTheWholeResultCount) {
  auto window = std::make_shared<GrowingWindow<int>>(oneTo(3), 0);
  AnyDataWindow<int> erased(window);
  EXPECT_TRUE(erased.startIndex() == erased.endIndex());
  EXPECT_EQ(erased.count(), 0u);
  EXPECT_EQ(erased.allItemsCount(), 3);
}

TEST_F(DataWindowTest, LoadMoreGrowsLaterAndNotifiesSubscribersOfTheWrapper) {
  auto window = std::make_shared<GrowingWindow<int>>(oneTo(12), 5);
  AnyDataWindow<std::string> erased(window, [](int v) { return "#" + std::to_string(v); });
  EXPECT_EQ(erased.didChange(), window->didChange());

  auto observer = std::make_shared<Observer>();
  std::vector<std::string> seen;
  erased.didChange()->subscribe(observer, [&](const Void&) {
    ++observer->calls;
    seen = erased.elements();
  });

  erased.loadMore(3);
  EXPECT_EQ(erased.count(), 5u) << "the window grows on the main queue, not inside loadMore";
  EXPECT_EQ(observer->calls, 0);

  MainRunLoop::runUntilIdle();
  EXPECT_EQ(observer->calls, 1);
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen.back(), "#8");

  // Growing past the end stops at the whole result.
  erased.loadMore(100);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(observer->calls, 2);
  EXPECT_EQ(erased.count(), 12u);
}

TEST_F(DataWindowTest, LoadMoreOfZeroChangesNothingAndFiresNothing) {
  auto window = std::make_shared<GrowingWindow<int>>(oneTo(12), 5);
  AnyDataWindow<int> erased(window);
  auto observer = std::make_shared<Observer>();
  erased.didChange()->subscribe(observer, [&](const Void&) { ++observer->calls; });
  erased.loadMore(0);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(observer->calls, 0);
  EXPECT_EQ(erased.count(), 5u);
}

TEST_F(DataWindowTest, ConversionRunsOnEveryRead) {
  auto window = std::make_shared<GrowingWindow<int>>(oneTo(2), 2);
  int conversions = 0;
  AnyDataWindow<int> erased(window, [&](int v) {
    ++conversions;
    return -v;
  });
  auto start = erased.startIndex();
  EXPECT_EQ(erased[start], -1);
  EXPECT_EQ(erased[start], -1);
  EXPECT_EQ(conversions, 2);
  EXPECT_EQ(erased[erased.indexAfter(start)], -2);
}

TEST_F(DataWindowTest, AWindowIsALiveQueryThatCanBeMapped) {
  auto window = std::make_shared<GrowingWindow<int>>(oneTo(4), 4);
  AnyDataWindow<int> erased(window);
  auto squares = erased.map([](int v) { return v * v; });
  EXPECT_THAT(squares.elements(), ElementsAre(1, 4, 9, 16));
}

TEST(DataWindowSliceTest, CasesCarryTheirCount) {
  EXPECT_EQ(DataWindowSlice::first(3), DataWindowSlice::first(3));
  EXPECT_FALSE(DataWindowSlice::first(3) == DataWindowSlice::last(3));
  EXPECT_FALSE(DataWindowSlice::last(2) == DataWindowSlice::last(3));
}

}  // namespace
}  // namespace telvox
