#include "platform/ui/PropertyAnimator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using platform::dispatch::MainRunLoop;

class PropertyAnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override { MainRunLoop::runUntilIdle(); }
  void advance(double seconds) {
    clock_->advance(addSeconds(clock_->now(), seconds) - clock_->now());
    MainRunLoop::runUntilIdle();
  }
  double shownAlpha() const { return presentation(*view_).alpha; }
  // A linear one-second animator fading the view out.
  PropertyAnimator::Ptr fadeOut() {
    auto animator = PropertyAnimator::create(1, ViewAnimationCurve::Linear, [this] { view_->setAlpha(0); });
    animator->addCompletion([this](AnimatingPosition p) { ended_.push_back(p); });
    return animator;
  }

  platform::dispatch::ScopedManualClock clock_;
  std::vector<std::string> warnings_;
  ScopedWarningHandler handler_{[this](const std::string& m) { warnings_.push_back(m); }};
  View::Ptr view_ = View::create();
  std::vector<AnimatingPosition> ended_;
};

TEST_F(PropertyAnimatorTest, RunsPausesScrubsAndEndsOnTheClock) {
  auto animator = fadeOut();
  EXPECT_EQ(animator->state(), AnimatingState::Inactive);
  EXPECT_EQ(view_->alpha(), 1);  // blocks wait for the start
  animator->startAnimation();
  EXPECT_EQ(animator->state(), AnimatingState::Active);
  EXPECT_TRUE(animator->isRunning());
  EXPECT_EQ(view_->alpha(), 0);
  advance(0.25);
  EXPECT_DOUBLE_EQ(animator->fractionComplete(), 0.25);
  EXPECT_DOUBLE_EQ(shownAlpha(), 0.75);

  animator->pauseAnimation();
  advance(5);
  EXPECT_FALSE(animator->isRunning());
  EXPECT_DOUBLE_EQ(animator->fractionComplete(), 0.25);
  animator->setFractionComplete(0.6);
  EXPECT_DOUBLE_EQ(shownAlpha(), 0.4);
  animator->setFractionComplete(7);  // clamped
  EXPECT_DOUBLE_EQ(animator->fractionComplete(), 1);
  animator->setFractionComplete(0.6);
  EXPECT_TRUE(ended_.empty());

  animator->startAnimation();
  animator->setFractionComplete(0.1);  // refused while running
  EXPECT_EQ(warnings_.size(), 1u);
  advance(0.39);
  EXPECT_TRUE(ended_.empty());
  advance(0.01);
  EXPECT_EQ(ended_, (std::vector<AnimatingPosition>{AnimatingPosition::End}));
  EXPECT_EQ(animator->state(), AnimatingState::Inactive);
  EXPECT_FALSE(AnimationStore::shared().hasAnimations(&view_->layer()));
  EXPECT_EQ(view_->alpha(), 0);
}

TEST_F(PropertyAnimatorTest, ReversedRunsEndAtTheStartWithTheModelPutBack) {
  auto animator = fadeOut();
  animator->startAnimation();
  advance(0.3);
  animator->setReversed(true);
  EXPECT_TRUE(animator->isReversed());
  advance(0.15);
  EXPECT_DOUBLE_EQ(animator->fractionComplete(), 0.15);
  EXPECT_DOUBLE_EQ(shownAlpha(), 0.85);
  advance(0.15);
  EXPECT_EQ(ended_, (std::vector<AnimatingPosition>{AnimatingPosition::Start}));
  EXPECT_EQ(view_->alpha(), 1);
}

TEST_F(PropertyAnimatorTest, StoppingLeavesTheModelWhereTheAnimationWas) {
  struct Case {
    const char* name;
    std::optional<AnimatingPosition> finishAt;  // none: stop without finishing
    double alpha;
    std::vector<AnimatingPosition> ended;
  };
  for (const auto& c : {Case{"without finishing", std::nullopt, 0.7, {}},
                        Case{"finish at current", AnimatingPosition::Current, 0.7, {AnimatingPosition::Current}},
                        Case{"finish at start", AnimatingPosition::Start, 1, {AnimatingPosition::Start}},
                        Case{"finish at end", AnimatingPosition::End, 0, {AnimatingPosition::End}}}) {
    SCOPED_TRACE(c.name);
    view_->setAlpha(1);
    ended_.clear();
    auto animator = fadeOut();
    animator->startAnimation();
    advance(0.3);
    animator->stopAnimation(!c.finishAt);
    EXPECT_DOUBLE_EQ(view_->alpha(), 0.7);
    EXPECT_FALSE(AnimationStore::shared().hasAnimations(&view_->layer()));
    EXPECT_EQ(animator->state(), c.finishAt ? AnimatingState::Stopped : AnimatingState::Inactive);
    if (c.finishAt) animator->finishAnimation(*c.finishAt);
    EXPECT_DOUBLE_EQ(view_->alpha(), c.alpha);
    EXPECT_EQ(animator->state(), AnimatingState::Inactive);
    advance(2);
    EXPECT_EQ(ended_, c.ended);
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PropertyAnimatorTest, MisuseIsRefusedWithAWarning) {
  auto animator = fadeOut();
  animator->finishAnimation(AnimatingPosition::End);  // not stopped
  animator->startAnimation();
  animator->stopAnimation(false);
  animator->startAnimation();
  animator->addAnimations([] {});
  animator->pauseAnimation();
  EXPECT_EQ(warnings_, (std::vector<std::string>{
                           "PropertyAnimator: finishAnimation needs a stopped animator",
                           "PropertyAnimator: cannot start a stopped animator; finish it first",
                           "PropertyAnimator: cannot add animations to a stopped animator",
                           "PropertyAnimator: cannot pause a stopped animator",
                       }));
  EXPECT_EQ(animator->state(), AnimatingState::Stopped);
  EXPECT_TRUE(ended_.empty());
}

TEST_F(PropertyAnimatorTest, LateAndDelayedBlocksShareTheRestOfTheRun) {
  auto other = View::create();
  auto animator = fadeOut();
  animator->addAnimations([&] { other->setCenter({100, 0}); }, 0.5);
  animator->startAnimation();
  advance(0.5);
  EXPECT_DOUBLE_EQ(presentation(*other).center.x, 0);
  advance(0.25);
  EXPECT_DOUBLE_EQ(presentation(*other).center.x, 50);
  // Added at 0.75 of the run: it takes the remaining quarter.
  auto third = View::create();
  animator->addAnimations([&] { third->setAlpha(0); });
  advance(0.125);
  EXPECT_DOUBLE_EQ(presentation(*third).alpha, 0.5);
  advance(0.125);
  EXPECT_EQ(ended_.size(), 1u);
}

TEST_F(PropertyAnimatorTest, RunningAnimatorsKeepThemselvesAliveAndFinishTransitionsEndsThem) {
  std::vector<AnimatingPosition> ended;
  PropertyAnimator::runningPropertyAnimator(
      0.3, 0.2, AnimationOption::curveEaseOut, [&] { view_->setAlpha(0); },
      [&](AnimatingPosition p) { ended.push_back(p); });
  advance(0.2);
  EXPECT_DOUBLE_EQ(shownAlpha(), 1);  // the delay
  advance(0.15);
  EXPECT_LT(shownAlpha(), 0.5);  // ease out is past half way at half time
  testing::finishTransitions();
  EXPECT_EQ(ended, (std::vector<AnimatingPosition>{AnimatingPosition::End}));

  // A paused animator never ends by itself and does not hold tests up.
  auto paused = fadeOut();
  paused->pauseAnimation();
  testing::finishTransitions();
  EXPECT_EQ(paused->state(), AnimatingState::Active);
  EXPECT_TRUE(ended_.empty());
}

TEST_F(PropertyAnimatorTest, ReportsItsDurationAndTiming) {
  auto standard = PropertyAnimator::create(0.3, ViewAnimationCurve::EaseInOut);
  EXPECT_EQ(standard->duration(), 0.3);
  ASSERT_TRUE(standard->timingParameters());
  EXPECT_EQ(standard->timingParameters()->cubicTimingParameters()->animationCurve, ViewAnimationCurve::EaseInOut);
  auto system = PropertyAnimator::create(0, static_cast<ViewAnimationCurve>(7));
  EXPECT_EQ(system->duration(), 0);
  EXPECT_EQ(system->timingParameters()->cubicTimingParameters()->animationCurve, static_cast<ViewAnimationCurve>(7));
  EXPECT_EQ(PropertyAnimator::create(1, 0.5)->timingParameters()->timingCurveType(), TimingCurveType::Spring);

  // A zero-length animator ends on the next turn.
  bool done = false;
  system->addAnimations([&] { view_->setAlpha(0.5); });
  system->addCompletion([&](AnimatingPosition) { done = true; });
  system->startAnimation();
  EXPECT_FALSE(done);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace platform::ui
