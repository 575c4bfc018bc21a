#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Telvox/Live/AnyPaginator.h"
#include "app/Telvox/Live/LiveTestQueries.h"
#include "platform/dispatch/MainRunLoop.h"

namespace telvox {
namespace {

using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::GrowingWindow;

static_assert(sizeof(PaginatorState) == 1);
static_assert(static_cast<int>(PaginatorState::idle) == 0 && static_cast<int>(PaginatorState::loading) == 1 &&
              static_cast<int>(PaginatorState::expanding) == 2);

class RecordingDelegate : public PaginatorDelegate {
 public:
  std::vector<std::string> events;

  void paginatorWillReset() override { events.push_back("willReset"); }
  void paginatorDidReset(const std::optional<Error>& error) override {
    events.push_back(error ? "didReset:" + error->domain() : "didReset");
  }
  void paginatorDidCancelReset() override { events.push_back("didCancelReset"); }
  void paginatorWillExpand() override { events.push_back("willExpand"); }
  void paginatorDidExpand(const std::optional<Error>&) override { events.push_back("didExpand"); }
  void paginatorDidCancelExpand() override { events.push_back("didCancelExpand"); }
  void paginatorDidChangeContent() override { events.push_back("didChangeContent"); }
  void paginatorDidReplaceContent() override { events.push_back("didReplaceContent"); }
};

// A paginator following the shared contract; the test settles each load.
class ScriptedPaginator : public std::enable_shared_from_this<ScriptedPaginator> {
 public:
  using Item = int;

  explicit ScriptedPaginator(std::vector<int> all) : all_(std::move(all)) {}

  std::shared_ptr<PaginatorDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<PaginatorDelegate>& delegate) { delegate_ = delegate; }
  PaginatorState state() const { return state_; }
  std::optional<PaginatorContent<int>> content() const { return content_; }
  bool canExpand() const { return false; }
  Promise<Void> expand(int64_t) { return Promise<Void>::resolved(); }

  Promise<Void> reset(int64_t contentSize) {
    if (state_ != PaginatorState::idle) return Promise<Void>::withError(Error("ScriptedPaginator", 0));
    if (auto d = delegate()) d->paginatorWillReset();
    state_ = PaginatorState::loading;
    if (!content_) {
      window_ = std::make_shared<GrowingWindow<int>>(all_, contentSize);
      AnyDataWindow<int> erased(window_);
      erased.didChange()->subscribe(shared_from_this(), [weak = weak_from_this()](const Void&) {
        auto self = weak.lock();
        if (!self || !self->content_) return;
        if (auto d = self->delegate()) d->paginatorDidChangeContent();
      });
      content_.emplace(erased);
      if (auto d = delegate()) d->paginatorDidReplaceContent();
    }
    load_ = Promise<Void>();
    return load_;
  }

  void finishLoad(std::optional<Error> error) {
    state_ = PaginatorState::idle;
    if (auto d = delegate()) d->paginatorDidReset(error);
    if (error) {
      load_.reject(*error);
    } else {
      load_.resolve();
    }
  }
  void cancelLoad() {
    state_ = PaginatorState::idle;
    if (auto d = delegate()) d->paginatorDidCancelReset();
    load_.cancel();
  }
  GrowingWindow<int>& window() { return *window_; }

 private:
  std::vector<int> all_;
  std::weak_ptr<PaginatorDelegate> delegate_;
  PaginatorState state_ = PaginatorState::idle;
  std::optional<PaginatorContent<int>> content_;
  std::shared_ptr<GrowingWindow<int>> window_;
  Promise<Void> load_;
};

class PaginatorTest : public ::testing::Test {
 protected:
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<ScriptedPaginator> scripted = std::make_shared<ScriptedPaginator>(std::vector<int>{10, 20, 30, 40});
  AnyPaginator<int> paginator{scripted};
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(PaginatorTest, WrapperForwardsDelegateStateAndMissingContent) {
  EXPECT_FALSE(paginator.content().has_value());
  EXPECT_EQ(paginator.state(), PaginatorState::idle);
  EXPECT_EQ(paginator.delegate(), nullptr);

  paginator.setDelegate(delegate);
  EXPECT_EQ(scripted->delegate(), delegate);
  EXPECT_EQ(paginator.delegate(), delegate);

  std::weak_ptr<RecordingDelegate> weak = delegate;
  delegate.reset();
  EXPECT_TRUE(weak.expired()) << "the delegate is held weakly";
  EXPECT_EQ(paginator.delegate(), nullptr);
}

TEST_F(PaginatorTest, FirstResetBuildsContentAndReportsEachStateChange) {
  paginator.setDelegate(delegate);
  Promise<Void> load = paginator.reset(2);
  EXPECT_THAT(delegate->events, ElementsAre("willReset", "didReplaceContent"));
  EXPECT_EQ(paginator.state(), PaginatorState::loading);
  ASSERT_TRUE(paginator.content().has_value());
  EXPECT_THAT(paginator.content()->elements(), ElementsAre(10, 20));
  EXPECT_TRUE(load.isPending());

  // The window grows: the content changes in place.
  paginator.content()->dataWindow().loadMore(1);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(delegate->events.back(), "didChangeContent");
  EXPECT_THAT(paginator.content()->elements(), ElementsAre(10, 20, 30));

  scripted->finishLoad(std::nullopt);
  EXPECT_EQ(delegate->events.back(), "didReset");
  EXPECT_EQ(paginator.state(), PaginatorState::idle);
  ASSERT_TRUE(load.result().has_value());
  EXPECT_TRUE(load.result()->isSuccess());
}

TEST_F(PaginatorTest, LaterResetKeepsTheContentObject) {
  paginator.setDelegate(delegate);
  paginator.reset(1);
  scripted->finishLoad(std::nullopt);
  auto event = paginator.content()->dataWindow().didChange();
  delegate->events.clear();

  paginator.reset(1);
  EXPECT_THAT(delegate->events, ElementsAre("willReset"));
  EXPECT_EQ(paginator.content()->dataWindow().didChange(), event);
}

TEST_F(PaginatorTest, RefusedResetFailsWithoutNotifications) {
  paginator.setDelegate(delegate);
  paginator.reset(1);
  delegate->events.clear();
  Promise<Void> refused = paginator.reset(1);
  EXPECT_THAT(delegate->events, IsEmpty());
  ASSERT_TRUE(refused.result().has_value());
  EXPECT_TRUE(refused.result()->isFailure());
}

TEST_F(PaginatorTest, FailedAndCancelledLoadsReachTheDelegateAndThePromise) {
  paginator.setDelegate(delegate);
  Promise<Void> failing = paginator.reset(1);
  scripted->finishLoad(Error("Calendar", 5));
  EXPECT_EQ(delegate->events.back(), "didReset:Calendar");
  ASSERT_TRUE(failing.result().has_value());
  EXPECT_EQ(failing.result()->error().code(), 5);

  Promise<Void> cancelled = paginator.reset(1);
  scripted->cancelLoad();
  EXPECT_EQ(delegate->events.back(), "didCancelReset");
  EXPECT_TRUE(cancelled.isCancelled());
  EXPECT_EQ(paginator.state(), PaginatorState::idle);
}

TEST_F(PaginatorTest, ExpandIsForwardedAsTheWrappedPaginatorAnswers) {
  paginator.setDelegate(delegate);
  EXPECT_FALSE(paginator.canExpand());
  Promise<Void> expanded = paginator.expand(10);
  ASSERT_TRUE(expanded.result().has_value());
  EXPECT_TRUE(expanded.result()->isSuccess());
  EXPECT_THAT(delegate->events, IsEmpty());
}

TEST(PaginatorContentTest, EmptyWindowGivesAnEmptyContent) {
  auto window = std::make_shared<GrowingWindow<int>>(std::vector<int>{1, 2}, 0);
  PaginatorContent<int> content{AnyDataWindow<int>(window)};
  EXPECT_TRUE(content.startIndex() == content.endIndex());
  EXPECT_EQ(content.count(), 0u);
  for (int item : content) ADD_FAILURE() << item;
}

TEST(PaginatorContentTest, PositionsCompareInWindowOrderWithTheEndLast) {
  auto window = std::make_shared<GrowingWindow<int>>(std::vector<int>{7, 8, 9}, 3);
  PaginatorContent<int> content{AnyDataWindow<int>(window)};
  EXPECT_THAT(content.elements(), ElementsAre(7, 8, 9));
  EXPECT_EQ(content.count(), 3u);

  const auto end = content.endIndex();
  auto previous = content.startIndex();
  EXPECT_EQ(content[previous], 7);
  for (auto i = content.indexAfter(previous); i != end; i = content.indexAfter(i)) {
    EXPECT_TRUE(previous < i);
    EXPECT_TRUE(previous <= i);
    EXPECT_FALSE(previous >= i);
    EXPECT_TRUE(i < end);
    EXPECT_TRUE(end > i);
    previous = i;
  }
  EXPECT_TRUE(content.startIndex() == content.startIndex());
}

}  // namespace
}  // namespace telvox
