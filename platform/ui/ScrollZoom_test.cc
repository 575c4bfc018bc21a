#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using platform::dispatch::ScopedManualClock;

class ZoomDelegate : public ScrollViewDelegate {
 public:
  View::Ptr viewForZooming(ScrollView&) override { return zoomed; }
  void scrollViewWillBeginZooming(ScrollView&, const View::Ptr& view) override {
    log.push_back(view == zoomed ? "willBegin" : "willBegin(other view)");
  }
  void scrollViewDidZoom(ScrollView&) override { ++zooms; }
  void scrollViewDidEndZooming(ScrollView&, const View::Ptr& view, double scale) override {
    log.push_back(view == zoomed ? "didEnd" : "didEnd(other view)");
    endScales.push_back(scale);
  }
  View::Ptr zoomed = View::create(Rect::make(0, 0, 200, 200));
  std::vector<std::string> log;
  std::vector<double> endScales;
  int zooms = 0;
};

// A 200 x 200 scroll view filling its window, zooming a 200 x 200 view.
class ScrollZoomTest : public ::testing::Test {
 protected:
  ScrollZoomTest() {
    scroll->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    scroll->setContentSize({200, 200});
    scroll->addSubview(delegate->zoomed);
    scroll->setScrollDelegate(delegate);
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(4);
    window->addSubview(scroll);
  }
  ScopedManualClock clock;
  std::shared_ptr<Window> window = Window::create(Rect::make(0, 0, 200, 200));
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 200, 200));
  std::shared_ptr<ZoomDelegate> delegate = std::make_shared<ZoomDelegate>();
};

TEST_F(ScrollZoomTest, APinchZoomsAroundTheFingersAndStopsAtTheMaximum) {
  testing::TouchSimulator touches(window);
  touches.pinch({50, 50}, 40, 120);
  EXPECT_NEAR(scroll->zoomScale(), 3, 1e-9);
  EXPECT_EQ(scroll->contentSize(), (Size{600, 600}));
  // The content point under the fingers (50, 50) is still under them.
  EXPECT_NEAR(scroll->contentOffset().x, 100, 1e-9);
  EXPECT_NEAR(scroll->contentOffset().y, 100, 1e-9);
  EXPECT_FALSE(scroll->isZooming());
  EXPECT_THAT(delegate->log, ElementsAre("willBegin", "didEnd"));
  EXPECT_GT(delegate->zooms, 1);

  touches.pinch({100, 100}, 40, 400);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
  EXPECT_EQ(delegate->zoomed->frame().size, (Size{800, 800}));
  ASSERT_EQ(delegate->endScales.size(), 2u);
  EXPECT_DOUBLE_EQ(delegate->endScales.back(), 4);

  // Pinching in goes no lower than the minimum, and the offset stays inside
  // the smaller content.
  touches.pinch({100, 100}, 180, 20);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollZoomTest, NoPinchZoomWithoutARangeOrAViewToZoom) {
  testing::TouchSimulator touches(window);
  scroll->setMaximumZoomScale(1);
  EXPECT_FALSE(scroll->pinchGestureRecognizer()->isEnabled());
  touches.pinch({100, 100}, 40, 120);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);

  scroll->setMaximumZoomScale(4);
  delegate->zoomed = nullptr;
  touches.pinch({100, 100}, 40, 120);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
  EXPECT_TRUE(delegate->log.empty());
}

TEST_F(ScrollZoomTest, ZoomToRectFitsTheRectWithinTheRangeAndCentresIt) {
  struct Case {
    Rect rect;
    double maximum;
    double scale;
    Point offset;
  };
  const Case cases[] = {
      {Rect::make(100, 100, 50, 50), 4, 4, {400, 400}},
      {Rect::make(100, 100, 50, 50), 2, 2, {150, 150}},  // the range limits the scale
      {Rect::make(0, 0, 100, 50), 4, 2, {0, 0}},        // the wider side decides; clamped at the edge
      {Rect::make(150, 150, 50, 50), 4, 4, {600, 600}},  // the last corner
  };
  for (const auto& c : cases) {
    scroll->setZoomScale(1);
    scroll->setMaximumZoomScale(c.maximum);
    scroll->zoomToRect(c.rect, false);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), c.scale) << c.rect.minX() << "," << c.rect.width();
    EXPECT_EQ(scroll->contentOffset(), c.offset) << c.rect.minX() << "," << c.rect.width();
  }
  EXPECT_TRUE(delegate->log.empty());  // no animation, no end of zooming
}

TEST_F(ScrollZoomTest, AnimatedZoomsEndOnALaterTurnAndShrinkingKeepsTheOffsetInside) {
  scroll->zoomToRect(Rect::make(150, 150, 50, 50), true);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
  EXPECT_TRUE(delegate->log.empty());
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(delegate->log, ElementsAre("didEnd"));

  scroll->setZoomScale(2, true);
  EXPECT_EQ(scroll->contentOffset(), (Point{200, 200}));  // the end of 400 x 400 content
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(delegate->endScales, ElementsAre(4, 2));
}

TEST_F(ScrollZoomTest, UnusableScalesAreRefusedWithAWarning) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& w) { warnings.push_back(w); });
  scroll->setMinimumZoomScale(std::nan(""));
  scroll->setMaximumZoomScale(0);
  scroll->setMaximumZoomScale(INFINITY);
  scroll->setZoomScale(std::nan(""));
  scroll->zoomToRect(Rect::make(0, 0, NAN, 10), false);
  EXPECT_EQ(warnings.size(), 5u);
  EXPECT_DOUBLE_EQ(scroll->minimumZoomScale(), 1);
  EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 4);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
}

}  // namespace
}  // namespace platform::ui
