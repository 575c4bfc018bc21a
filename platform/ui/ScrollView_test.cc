#include "platform/ui/ScrollView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollTestSupport.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using platform::dispatch::ScopedManualClock;

class RecordingScrollDelegate : public ScrollViewDelegate {
 public:
  void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
  void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& target) override {
    log.push_back("willEndDragging");
    lastVelocity = velocity;
    proposed = target;
    if (retarget) target = *retarget;
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    log.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { log.push_back("didEndScrollingAnimation"); }
  void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
  View::Ptr viewForZooming(ScrollView&) override { return zoomed; }
  void scrollViewDidZoom(ScrollView&) override { log.push_back("didZoom"); }
  bool scrollViewShouldScrollToTop(ScrollView&) override { return allowTop; }
  void scrollViewDidScrollToTop(ScrollView&) override { log.push_back("didScrollToTop"); }
  void scrollViewDidChangeAdjustedContentInset(ScrollView&) override { log.push_back("insetChanged"); }
  bool allowTop = true;

  std::vector<std::string> log;
  int scrolls = 0;
  Point lastVelocity;
  Point proposed;
  std::optional<Point> retarget;
  View::Ptr zoomed;
};

class ScrollViewTest : public ::testing::Test {
 protected:
  ScrollViewTest() {
    scroll->setContentSize({100, 2000});
    scroll->setScrollDelegate(delegate);
  }
  ScopedManualClock clock;
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 100, 100));
  std::shared_ptr<RecordingScrollDelegate> delegate = std::make_shared<RecordingScrollDelegate>();
};

struct FlingCase {
  const char* name;
  double rate;
  double fingerVelocity;  // points per second, negative = finger moving up
  double restingOffset;
};

class ScrollViewFlingTest : public ScrollViewTest, public ::testing::WithParamInterface<FlingCase> {};

TEST_P(ScrollViewFlingTest, DeceleratesToTheProjectedOffsetOnTheClock) {
  const auto& c = GetParam();
  scroll->setDecelerationRate(c.rate);
  testing::drag(*scroll, {0, -100}, {0, c.fingerVelocity});
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
  EXPECT_TRUE(scroll->isDecelerating());
  EXPECT_DOUBLE_EQ(delegate->proposed.y, c.restingOffset);
  testing::finishDeceleration(*clock, *scroll);
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.restingOffset);
  EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ScrollViewFlingTest,
    ::testing::Values(
        // 1 point/ms at 0.998 per ms travels 0.998 / 0.002 = 499 points.
        FlingCase{"Normal", ScrollViewDecelerationRate::Normal, -1000, 599},
        FlingCase{"Fast", ScrollViewDecelerationRate::Fast, -1000, 199},
        FlingCase{"BackUpStopsAtTheTop", ScrollViewDecelerationRate::Normal, 1000, 0},
        FlingCase{"HardFlingStopsAtTheBottom", ScrollViewDecelerationRate::Normal, -10000, 1900}),
    [](const ::testing::TestParamInfo<FlingCase>& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, DecelerationFollowsTheExponentialCurve) {
  auto start = clock->now();
  testing::drag(*scroll, {0, -100}, {0, -1000});
  testing::runFrames(*clock, std::chrono::milliseconds(100));
  double elapsedMs = std::chrono::duration<double, std::milli>(clock->now() - start).count();
  double expected = 100 + 499 * (1 - std::pow(0.998, elapsedMs));
  EXPECT_NEAR(scroll->contentOffset().y, expected, 0.5);
  EXPECT_TRUE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, DelegateHearsTheDragAndMayMoveTheTarget) {
  delegate->retarget = Point{0, 300};
  testing::drag(*scroll, {0, -50}, {0, -2000});
  EXPECT_DOUBLE_EQ(delegate->lastVelocity.y, 2.0);  // the offset's velocity, points per ms
  testing::finishDeceleration(*clock, *scroll);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
  EXPECT_THAT(delegate->log, ElementsAre("willBeginDragging", "willEndDragging", "didEndDragging(decelerate)",
                                         "willBeginDecelerating", "didEndDecelerating"));
}

TEST_F(ScrollViewTest, ContentPulledPastTheTopSpringsBackOnlyWhenBouncing) {
  testing::drag(*scroll, {0, 100});
  EXPECT_LT(scroll->contentOffset().y, 0);
  EXPECT_GT(scroll->contentOffset().y, -100);  // follows with resistance
  testing::finishDeceleration(*clock, *scroll);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

  delegate->log.clear();
  scroll->setBounces(false);
  testing::drag(*scroll, {0, 100});
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  EXPECT_THAT(delegate->log, ElementsAre("willBeginDragging", "willEndDragging", "didEndDragging"));
}

TEST_F(ScrollViewTest, DisabledScrollingIgnoresDrags) {
  scroll->setScrollEnabled(false);
  testing::drag(*scroll, {0, -100}, {0, -1000});
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  EXPECT_TRUE(delegate->log.empty());
}

TEST_F(ScrollViewTest, PagingMovesOnePageInTheFlingDirection) {
  scroll->setContentSize({500, 100});
  scroll->setPagingEnabled(true);
  testing::drag(*scroll, {-30, 0}, {-200, 0});
  testing::finishDeceleration(*clock, *scroll);
  EXPECT_EQ(scroll->contentOffset(), (Point{100, 0}));
  testing::drag(*scroll, {-20, 0});  // no velocity: back to the nearest page
  testing::finishDeceleration(*clock, *scroll);
  EXPECT_EQ(scroll->contentOffset(), (Point{100, 0}));
}

TEST_F(ScrollViewTest, ANewDragStopsTheDeceleration) {
  testing::drag(*scroll, {0, -100}, {0, -1000});
  testing::runFrames(*clock, std::chrono::milliseconds(50));
  Point caught = scroll->contentOffset();
  scroll->beginDragging();
  EXPECT_FALSE(scroll->isDecelerating());
  testing::runFrames(*clock, std::chrono::milliseconds(200));
  EXPECT_EQ(scroll->contentOffset(), caught);
  scroll->endDragging({});
}

TEST_F(ScrollViewTest, AnimatedOffsetChangesEndOnALaterTurn) {
  scroll->setContentOffset({0, 200}, true);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 200}));
  EXPECT_TRUE(delegate->log.empty());
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(delegate->log, ElementsAre("didEndScrollingAnimation"));
}

TEST_F(ScrollViewTest, StatusBarTapScrollsToTheTopUnlessRefused) {
  scroll->setContentInset({20, 0, 0, 0});
  scroll->setContentOffset({0, 700});
  delegate->allowTop = false;
  EXPECT_FALSE(scroll->scrollToTop());
  scroll->setScrollsToTop(false);
  delegate->allowTop = true;
  EXPECT_FALSE(scroll->scrollToTop());
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 700}));
  scroll->setScrollsToTop(true);
  EXPECT_TRUE(scroll->scrollToTop());
  EXPECT_EQ(scroll->contentOffset(), (Point{0, -20}));
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(delegate->log, ElementsAre("insetChanged", "didScrollToTop"));
}

TEST_F(ScrollViewTest, NonFiniteOffsetsBecomeZeroWithAWarning) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  scroll->setContentOffset({0, 50});
  scroll->setContentOffset({std::nan(""), INFINITY});
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ScrollViewTest, ZoomScaleIsClampedAndResizesTheContent) {
  delegate->zoomed = View::create(Rect::make(0, 0, 100, 80));
  scroll->addSubview(delegate->zoomed);
  scroll->setMinimumZoomScale(0.5);
  scroll->setMaximumZoomScale(3);
  scroll->setZoomScale(5);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
  EXPECT_EQ(scroll->contentSize(), (Size{300, 240}));
  scroll->setZoomScale(0.1);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.5);
  EXPECT_EQ(delegate->zoomed->frame().size, (Size{50, 40}));
  EXPECT_THAT(delegate->log, ElementsAre("didZoom", "didZoom"));
}

TEST_F(ScrollViewTest, ZoomNeedsAViewToZoom) {
  scroll->setMaximumZoomScale(3);
  scroll->setZoomScale(2);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
}

TEST(ScrollViewTouchTest, AFingerDragScrollsAndFlingsTheContent) {
  ScopedManualClock clock;
  auto window = Window::create(Rect::make(0, 0, 320, 600));
  auto scroll = std::make_shared<ScrollView>(window->bounds());
  scroll->setContentSize({320, 5000});
  scroll->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
  window->addSubview(scroll);
  auto delegate = std::make_shared<RecordingScrollDelegate>();
  scroll->setScrollDelegate(delegate);
  testing::TouchSimulator touches(window);
  touches.drag({160, 500}, {160, 200});
  EXPECT_GE(scroll->contentOffset().y, 300);  // followed the finger, then flung on
  testing::finishDeceleration(*clock, *scroll);
  EXPECT_GT(scroll->contentOffset().y, 300);
  EXPECT_EQ(delegate->log.front(), "willBeginDragging");
  EXPECT_EQ(delegate->log.back(), "didEndDecelerating");

  Point before = scroll->contentOffset();
  scroll->setScrollEnabled(false);
  touches.drag({160, 500}, {160, 200});
  EXPECT_EQ(scroll->contentOffset(), before);
}

TEST(ScrollViewInsetTest, AdjustmentBehaviourDecidesWhichSafeAreaInsetsCount) {
  struct Case {
    ContentInsetAdjustmentBehavior behavior;
    Size content;
    EdgeInsets expected;
  };
  const Case cases[] = {
      {ContentInsetAdjustmentBehavior::Never, {390, 2000}, {10, 0, 0, 0}},
      {ContentInsetAdjustmentBehavior::Always, {390, 100}, {57, 5, 34, 5}},
      {ContentInsetAdjustmentBehavior::Automatic, {390, 100}, {57, 0, 34, 0}},
      {ContentInsetAdjustmentBehavior::ScrollableAxes, {390, 100}, {10, 0, 0, 0}},
      {ContentInsetAdjustmentBehavior::ScrollableAxes, {390, 2000}, {57, 0, 34, 0}},
  };
  auto window = Window::create(Rect::make(0, 0, 390, 844));
  window->setWindowSafeAreaInsets({47, 5, 34, 5});
  for (const auto& c : cases) {
    auto scroll = std::make_shared<ScrollView>(window->bounds());
    window->addSubview(scroll);
    scroll->setContentInset({10, 0, 0, 0});
    scroll->setContentSize(c.content);
    scroll->setContentInsetAdjustmentBehavior(c.behavior);
    EXPECT_EQ(scroll->adjustedContentInset(), c.expected) << static_cast<int>(c.behavior);
    scroll->removeFromSuperview();
  }
}

class RefreshControlTest : public ::testing::Test {
 protected:
  RefreshControlTest() {
    scroll->setContentSize({320, 2000});
    scroll->setRefreshControl(control);
    control->addTarget([this](Control&) { ++pulls; }, ControlEvents::ValueChanged);
  }
  ScopedManualClock clock;
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 320, 600));
  RefreshControl::Ptr control = RefreshControl::create();
  int pulls = 0;
};

TEST_F(RefreshControlTest, PullingPastTheThresholdRefreshesOnceAndKeepsTheControlInView) {
  scroll->beginDragging();
  scroll->dragBy({0, 100});  // not far enough yet
  EXPECT_EQ(pulls, 0);
  scroll->dragBy({0, 200});
  scroll->dragBy({0, 50});
  EXPECT_EQ(pulls, 1);
  EXPECT_TRUE(control->isRefreshing());
  scroll->endDragging({});
  testing::finishDeceleration(*clock, *scroll);
  EXPECT_EQ(scroll->adjustedContentInset().top, RefreshControl::kHeight);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, -RefreshControl::kHeight}));

  control->endRefreshing();
  testing::finishDeceleration(*clock, *scroll);
  EXPECT_EQ(scroll->adjustedContentInset().top, 0);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  EXPECT_EQ(pulls, 1);
}

TEST_F(RefreshControlTest, ProgrammaticRefreshSendsNoValueChanged) {
  control->beginRefreshing();
  EXPECT_TRUE(control->isRefreshing());
  testing::drag(*scroll, {0, 400});
  EXPECT_EQ(pulls, 0);
}

}  // namespace
}  // namespace platform::ui
