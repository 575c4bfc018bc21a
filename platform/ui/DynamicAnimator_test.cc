#include "platform/ui/DynamicAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using platform::dispatch::MainRunLoop;

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override { MainRunLoop::runUntilIdle(); }
  // Rounded up to whole nanoseconds, so steps of 1/60 s reach each frame.
  void advance(double seconds) {
    clock_->advance(std::chrono::ceil<platform::dispatch::Duration>(std::chrono::duration<double>(seconds)));
    MainRunLoop::runUntilIdle();
  }
  platform::dispatch::ScopedManualClock clock_;
};

using DisplayLinkTest = FrameClockTest;

TEST_F(DisplayLinkTest, FiresOnFrameBoundariesAndSkipsMissedFrames) {
  std::vector<double> stamps, targets;
  auto link = DisplayLink::create([&](DisplayLink& l) {
    stamps.push_back(l.timestamp());
    targets.push_back(l.targetTimestamp());
  });
  for (int i = 0; i < 6; ++i) advance(1.0 / 60);
  ASSERT_EQ(stamps.size(), 6u);
  for (size_t i = 0; i < stamps.size(); ++i) {
    const double frames = stamps[i] * 60;
    EXPECT_NEAR(frames, std::round(frames), 1e-6) << "on a frame boundary";
    EXPECT_NEAR(targets[i] - stamps[i], 1.0 / 60, 1e-9);
    if (i) {
      EXPECT_NEAR(stamps[i] - stamps[i - 1], 1.0 / 60, 1e-6);
    }
  }
  // A busy main queue sees one frame, the latest, not a burst.
  clock_->advance(std::chrono::milliseconds(500));
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(stamps.size(), 7u);
  EXPECT_NEAR(stamps.back() - stamps[5], 0.5, 1.0 / 60);

  link->setPaused(true);
  advance(0.1);
  EXPECT_EQ(stamps.size(), 7u);
  link->setPaused(false);
  advance(1.0 / 60);
  EXPECT_EQ(stamps.size(), 8u);
  link->invalidate();
  advance(0.1);
  EXPECT_EQ(stamps.size(), 8u);
  EXPECT_FALSE(link->isValid());
}

TEST_F(DisplayLinkTest, PreferredRatesRoundToDivisorsOfTheDisplay) {
  struct Case {
    int asked, got, callsPerSecond;
  };
  for (const auto& c :
       {Case{0, 0, 60}, Case{30, 30, 30}, Case{24, 20, 20}, Case{45, 60, 60}, Case{120, 0, 60}, Case{-5, 0, 60}}) {
    int calls = 0;
    auto link = DisplayLink::create([&](DisplayLink&) { ++calls; });
    link->setPreferredFramesPerSecond(c.asked);
    EXPECT_EQ(link->preferredFramesPerSecond(), c.got) << c.asked;
    for (int i = 0; i < 60; ++i) advance(1.0 / 60);
    EXPECT_NEAR(calls, c.callsPerSecond, 1) << c.asked;
    link->invalidate();
  }
}

TEST_F(DisplayLinkTest, CanBeInvalidatedFromItsOwnCallback) {
  int calls = 0;
  auto link = DisplayLink::create([&](DisplayLink& l) {
    if (++calls == 2) l.invalidate();
  });
  for (int i = 0; i < 5; ++i) advance(1.0 / 60);
  EXPECT_EQ(calls, 2);
}

class DynamicAnimatorTest : public FrameClockTest {
 protected:
  View::Ptr reference_ = View::create(Rect::make(0, 0, 400, 800));
  View::Ptr sheet_ = View::create(Rect::make(0, 0, 400, 200));
  std::shared_ptr<DynamicItem> item_ = DynamicItem::forView(sheet_);
  DynamicAnimator animator_{reference_};
};

TEST_F(DynamicAnimatorTest, ADampedAttachmentSettlesOnItsAnchorAndPauses) {
  struct Case {
    const char* name;
    double frequency, damping, resistance;
    Point velocity;
  };
  for (const auto& c : {Case{"sheet spring", 3.5, 0.4, 10, {0, 0}}, Case{"flung upwards", 3.5, 0.4, 10, {0, -3000}},
                        Case{"soft spring", 1, 0.2, 0, {500, 0}}, Case{"rod", 0, 0, 0, {0, 0}}}) {
    SCOPED_TRACE(c.name);
    sheet_->setCenter({200, 700});
    auto attachment = std::make_shared<AttachmentBehavior>(item_, Point{200, 300});
    attachment->length = 0;
    attachment->frequency = c.frequency;
    attachment->damping = c.damping;
    auto properties = std::make_shared<DynamicItemBehavior>(std::vector{item_});
    properties->density = 100;
    properties->resistance = c.resistance;
    properties->addLinearVelocity(c.velocity, item_);  // kept until it joins an animator
    EXPECT_EQ(properties->linearVelocityForItem(item_), c.velocity);
    auto behavior = std::make_shared<DynamicBehavior>();
    behavior->addChildBehavior(attachment);
    behavior->addChildBehavior(properties);
    int steps = 0, pauses = 0;
    behavior->setAction([&] { ++steps; });
    animator_.setDidPause([&] { ++pauses; });
    animator_.addBehavior(behavior);
    EXPECT_TRUE(animator_.isRunning());
    advance(1.0 / 60);
    if (c.velocity.y < 0) {
      EXPECT_LT(sheet_->center().y, 700);  // the fling moves it first
    }
    testing::finishTransitions();
    EXPECT_FALSE(animator_.isRunning());
    EXPECT_EQ(pauses, 1);
    EXPECT_GT(steps, 10);
    EXPECT_NEAR(sheet_->center().x, 200, 1);
    EXPECT_NEAR(sheet_->center().y, 300, 1);
    animator_.removeAllBehaviors();
  }
}

TEST_F(DynamicAnimatorTest, VelocityCanBeSetExactlyAndBehavioursRemoved) {
  auto properties = std::make_shared<DynamicItemBehavior>(std::vector{item_});
  animator_.addBehavior(properties);
  properties->addLinearVelocity({0, 120}, item_);
  // Setting a velocity outright: add the difference to the current one.
  const Point wanted{0, -60};
  const Point now = properties->linearVelocityForItem(item_);
  properties->addLinearVelocity({wanted.x - now.x, wanted.y - now.y}, item_);
  EXPECT_EQ(properties->linearVelocityForItem(item_), wanted);
  const double y0 = sheet_->center().y;
  advance(0.5);
  EXPECT_NEAR(sheet_->center().y, y0 - 30, 1.5);  // no resistance: constant speed
  animator_.removeAllBehaviors();
  EXPECT_FALSE(animator_.isRunning());
  const Point stopped = sheet_->center();
  advance(0.5);
  EXPECT_EQ(sheet_->center(), stopped);
  EXPECT_EQ(properties->dynamicAnimator(), nullptr);
}

TEST_F(DynamicAnimatorTest, MovingTheAnchorWakesARestingAnimator) {
  sheet_->setCenter({100, 100});
  auto snap = std::make_shared<SnapBehavior>(item_, Point{100, 100});
  animator_.addBehavior(snap);
  testing::finishTransitions();
  EXPECT_FALSE(animator_.isRunning());
  snap->setSnapPoint({300, 500});
  EXPECT_TRUE(animator_.isRunning());
  testing::finishTransitions();
  EXPECT_NEAR(sheet_->center().x, 300, 1);
  EXPECT_NEAR(sheet_->center().y, 500, 1);
}

}  // namespace
}  // namespace platform::ui
