#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/AnimationLayer.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using platform::dispatch::MainRunLoop;

class ViewAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::runUntilIdle();
    start_ = clock_->now();
  }
  // Moves the clock to |seconds| after the test's start and runs the main
  // queue.
  void advanceTo(double seconds) {
    clock_->advance(addSeconds(start_, seconds) - clock_->now());
    MainRunLoop::runUntilIdle();
  }
  TimePoint at(double seconds) const { return addSeconds(start_, seconds); }
  double alphaAt(const View& v, double seconds) const { return presentation(v, at(seconds)).alpha; }

  platform::dispatch::ScopedManualClock clock_;
  std::vector<std::string> warnings_;
  ScopedWarningHandler handler_{[this](const std::string& m) { warnings_.push_back(m); }};
  TimePoint start_;
};

TEST_F(ViewAnimationTest, ModelChangesAtOnceAndThePresentationFollowsTheCurve) {
  struct Case {
    const char* name;
    AnimationOptions curve;
    double expectedAtHalf;  // alpha shown half way from 1 to 0
  };
  for (const auto& c :
       {Case{"linear", AnimationOption::curveLinear, 0.5}, Case{"easeInOut", AnimationOption::curveEaseInOut, 0.5},
        Case{"easeIn", AnimationOption::curveEaseIn, 1 - 0.3153},
        Case{"easeOut", AnimationOption::curveEaseOut, 1 - 0.6847}}) {
    SCOPED_TRACE(c.name);
    auto v = View::create(Rect::make(0, 0, 10, 10));
    const TimePoint begin = clock_->now();
    View::animate(2, 0, c.curve, [&] { v->setAlpha(0); });
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_DOUBLE_EQ(presentation(*v, begin).alpha, 1);
    EXPECT_NEAR(presentation(*v, addSeconds(begin, 1)).alpha, c.expectedAtHalf, 1e-3);
    EXPECT_EQ(presentation(*v, addSeconds(begin, 2)).alpha, 0);
    finishPendingAnimations();
  }
}

TEST_F(ViewAnimationTest, FrameChangesAnimatePositionAndBounds) {
  auto v = View::create(Rect::make(0, 0, 100, 100));
  View::animate(1, 0, AnimationOption::curveLinear, [&] { v->setFrame(Rect::make(100, 0, 200, 50)); });
  EXPECT_EQ(v->frame(), Rect::make(100, 0, 200, 50));
  auto half = presentation(*v, at(0.5));
  EXPECT_EQ(half.frame, Rect::make(50, 0, 150, 75));
  EXPECT_EQ(half.center, (Point{125, 37.5}));
  EXPECT_EQ(presentation(*v, at(1)).frame, v->frame());
  // A property of another view untouched by the block is not animated.
  EXPECT_EQ(AnimationStore::shared().animationsFor(&v->layer()).size(), 2u);
}

TEST_F(ViewAnimationTest, TransformsAnimateEntryByEntry) {
  auto v = View::create(Rect::make(0, 0, 10, 10));
  View::animate(1, 0, AnimationOption::curveLinear,
                [&] { v->setTransform(AffineTransform::scale(3, 2).translatedBy(10, 0)); });
  EXPECT_EQ(presentation(*v, at(0.5)).transform, (AffineTransform{2, 0, 0, 1.5, 15, 0}));
  EXPECT_EQ(presentation(*v, at(0)).transform, AffineTransform::identity());
  EXPECT_EQ(presentation(*v, at(1)).transform, v->transform());
}

TEST_F(ViewAnimationTest, SpringBlocksOvershootAndLandOnTheModelValue) {
  auto v = View::create(Rect::make(0, 0, 10, 10));
  View::animate(1, 0, 0.3, 0, 0, [&] { v->setCenter({105, 5}); });
  double farthest = 0;
  for (double t = 0; t <= 1; t += 0.01) farthest = std::max(farthest, presentation(*v, at(t)).center.x);
  EXPECT_GT(farthest, 110);  // overshoots 105 with a low damping ratio
  EXPECT_NEAR(presentation(*v, at(0.999)).center.x, 105, 0.2);
  EXPECT_EQ(presentation(*v, at(1)).center.x, 105);
}

TEST_F(ViewAnimationTest, CompletionsRunWhenTheClockPassesTheirEndInEndOrder) {
  struct Block {
    const char* name;
    double duration, delay;
  };
  const Block blocks[] = {{"a", 0.5, 0}, {"b", 0.2, 0.1}, {"c", 0.3, 0}, {"zero", 0, 0}, {"delayedZero", 0, 0.4}};
  std::vector<std::string> ended;
  auto v = View::create();
  for (const auto& b : blocks) {
    View::animate(
        b.duration, b.delay, 0, [&] { v->setAlpha(v->alpha() == 1 ? 0.5 : 1); },
        [&ended, name = std::string(b.name)](bool finished) { ended.push_back(name + (finished ? "" : "(removed)")); });
  }
  EXPECT_TRUE(ended.empty());  // never inside the call
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(ended, (std::vector<std::string>{"zero"}));
  struct Step {
    double time;
    std::vector<std::string> ended;
  };
  const Step steps[] = {{0.29, {"zero"}},
                        {0.3, {"zero", "b", "c"}},  // same end: in order added
                        {0.45, {"zero", "b", "c", "delayedZero"}},
                        {0.5, {"zero", "b", "c", "delayedZero", "a"}}};
  for (const auto& s : steps) {
    advanceTo(s.time);
    EXPECT_EQ(ended, s.ended) << "at " << s.time;
  }
}

TEST_F(ViewAnimationTest, RemovedAnimationsCompleteUnfinishedAndShowTheModel) {
  auto v = View::create();
  auto other = View::create();
  std::vector<bool> results;
  View::animate(
      1, [&] { v->setAlpha(0); }, [&](bool f) { results.push_back(f); });
  View::animate(
      1,
      [&] {
        v->setCenter({50, 50});
        other->setAlpha(0.5);
      },
      [&](bool f) { results.push_back(f); });
  advanceTo(0.5);
  removeAllAnimations(v->layer());
  EXPECT_TRUE(results.empty());  // reported on the next turn
  EXPECT_EQ(presentation(*v, at(0.5)).alpha, 0);
  MainRunLoop::runUntilIdle();
  // The first block is over; the second still waits for |other|.
  EXPECT_EQ(results, (std::vector<bool>{false}));
  advanceTo(1);
  EXPECT_EQ(results, (std::vector<bool>{false, false}));

  // A view destroyed mid-animation ends its animations the same way.
  std::optional<bool> destroyed;
  {
    auto doomed = View::create();
    View::animate(
        1, [&] { doomed->setAlpha(0); }, [&](bool f) { destroyed = f; });
  }
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(destroyed, false);
}

TEST_F(ViewAnimationTest, BlocksWithoutAnimationCompleteOnTheNextTurn) {
  auto v = View::create();
  struct Case {
    const char* name;
    std::function<void(std::function<void(bool)>)> run;
  };
  const Case cases[] = {
      {"zero duration",
       [&](auto done) {
         View::animate(
             0, [&] { v->setAlpha(0.2); }, done);
       }},
      {"no change",
       [&](auto done) {
         View::animate(
             1, [] {}, done);
       }},
      {"same value",
       [&](auto done) {
         View::animate(
             1, [&] { v->setAlpha(v->alpha()); }, done);
       }},
      {"negative duration",
       [&](auto done) {
         View::animate(
             -1, [&] { v->setAlpha(0.4); }, done);
       }},
  };
  for (const auto& c : cases) {
    std::optional<bool> finished;
    c.run([&](bool f) { finished = f; });
    EXPECT_FALSE(finished) << c.name;
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(finished, true) << c.name;
    EXPECT_FALSE(AnimationStore::shared().hasAnimations(&v->layer())) << c.name;
  }
  EXPECT_EQ(warnings_.size(), 1u);  // the negative duration
}

TEST_F(ViewAnimationTest, NestedBlocksInheritUnlessToldAndUnanimatedChangesStayUnanimated) {
  auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
  View::animate(1, 0, AnimationOption::curveLinear, [&] {
    EXPECT_EQ(View::inheritedAnimationDuration(), 1);
    a->setAlpha(0);
    View::animate(3, [&] { b->setAlpha(0); });
    View::animate(0.5, 0,
                  AnimationOption::overrideInheritedDuration | AnimationOption::overrideInheritedCurve |
                      AnimationOption::curveLinear,
                  [&] { c->setAlpha(0); });
    View::performWithoutAnimation([&] {
      EXPECT_EQ(View::inheritedAnimationDuration(), 0);
      d->setAlpha(0);
    });
  });
  EXPECT_DOUBLE_EQ(alphaAt(*a, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(alphaAt(*b, 0.5), 0.5);  // 1 s and linear, like the outer block
  EXPECT_DOUBLE_EQ(alphaAt(*c, 0.25), 0.5);
  EXPECT_EQ(alphaAt(*d, 0), 0);
  EXPECT_FALSE(AnimationStore::shared().hasAnimations(&d->layer()));

  View::setAnimationsEnabled(false);
  bool done = false;
  View::animate(
      1, [&] { d->setAlpha(1); }, [&](bool) { done = true; });
  View::setAnimationsEnabled(true);
  EXPECT_EQ(alphaAt(*d, 0), 1);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(done);
}

TEST_F(ViewAnimationTest, AnimatingAPropertyInFlightStartsFromWhatItShows) {
  auto v = View::create();
  View::animate(1, 0, AnimationOption::curveLinear, [&] { v->setAlpha(0); });
  advanceTo(0.5);
  View::animate(1, 0, AnimationOption::curveLinear, [&] { v->setAlpha(1); });
  EXPECT_DOUBLE_EQ(alphaAt(*v, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(alphaAt(*v, 1.0), 0.75);
  // Setting twice in one block animates once, to the last value.
  auto w = View::create();
  View::animate(1, 0, AnimationOption::curveLinear, [&] {
    w->setAlpha(0.5);
    w->setAlpha(0);
  });
  EXPECT_DOUBLE_EQ(alphaAt(*w, 1.0), 0.5);
  EXPECT_EQ(AnimationStore::shared().animationsFor(&w->layer()).size(), 1u);
}

TEST_F(ViewAnimationTest, RepeatingAndReversingBlocks) {
  auto v = View::create();
  bool done = false;
  View::animate(
      1, 0, AnimationOption::curveLinear | AnimationOption::autoreverse, [&] { v->setAlpha(0); },
      [&](bool) { done = true; });
  EXPECT_DOUBLE_EQ(alphaAt(*v, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(alphaAt(*v, 1.5), 0.5);
  EXPECT_DOUBLE_EQ(alphaAt(*v, 1.75), 0.75);
  advanceTo(2);
  EXPECT_TRUE(done);
  EXPECT_EQ(alphaAt(*v, 2), 0);  // back to the model value

  auto w = View::create();
  View::animate(1, 0, AnimationOption::curveLinear | AnimationOption::repeat, [&] { w->setAlpha(0); });
  EXPECT_DOUBLE_EQ(alphaAt(*w, 7.25), 0.75);
  finishPendingAnimations();  // a forever animation does not hold it up
  EXPECT_TRUE(AnimationStore::shared().hasAnimations(&w->layer(), "opacity"));
  removeAllAnimations(w->layer());
}

TEST_F(ViewAnimationTest, KeyframesPlayAtTheirRelativeTimes) {
  auto v = View::create(Rect::make(0, 0, 10, 10));
  bool done = false;
  View::animateKeyframes(
      2, 0, 0,
      [&] {
        View::addKeyframe(0, 0.5, [&] { v->setAlpha(0); });
        View::addKeyframe(0.5, 0.5, [&] { v->setAlpha(1); });
        View::addKeyframe(0.25, 0.5, [&] { v->setCenter({105, 5}); });
      },
      [&](bool f) { done = f; });
  EXPECT_EQ(v->alpha(), 1);
  EXPECT_EQ(v->center(), (Point{105, 5}));
  struct Sample {
    double time, alpha, x;
  };
  for (const auto& s :
       {Sample{0, 1, 5}, Sample{0.5, 0.5, 5}, Sample{1, 0, 55}, Sample{1.5, 0.5, 105}, Sample{1.9, 0.9, 105}}) {
    auto p = presentation(*v, at(s.time));
    EXPECT_NEAR(p.alpha, s.alpha, 1e-9) << s.time;
    EXPECT_NEAR(p.center.x, s.x, 1e-9) << s.time;
  }
  advanceTo(2);
  EXPECT_TRUE(done);

  // A keyframe outside a keyframe block applies at once, with a warning.
  View::addKeyframe(0, 1, [&] { v->setAlpha(0.3); });
  EXPECT_EQ(alphaAt(*v, 2), 0.3);
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(ViewAnimationTest, DiscreteKeyframesJump) {
  auto v = View::create();
  View::animateKeyframes(1, 0, AnimationOption::calculationModeDiscrete,
                         [&] { View::addKeyframe(0, 0.5, [&] { v->setAlpha(0.5); }); });
  EXPECT_EQ(alphaAt(*v, 0.25), 1);
  EXPECT_EQ(alphaAt(*v, 0.75), 0.5);
}

TEST_F(ViewAnimationTest, ContentTransitionsDissolveAndAReplacedOneEndsUnfinished) {
  auto container = View::create(Rect::make(0, 0, 100, 100));
  auto label = View::create();
  container->addSubview(label);
  std::vector<bool> results;
  View::transition(
      label, 0.2, AnimationOption::transitionCrossDissolve, [&] { label->setAlpha(0.5); },
      [&](bool f) { results.push_back(f); });
  // Changes inside a transition are not animated one by one.
  EXPECT_EQ(alphaAt(*label, 0), 0.5);
  EXPECT_DOUBLE_EQ(*presentation(*label, at(0.1)).transitionProgress, 0.5);
  advanceTo(0.1);
  View::transition(label, 0.2, AnimationOption::transitionCrossDissolve, nullptr,
                   [&](bool f) { results.push_back(f); });
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(results, (std::vector<bool>{false}));
  advanceTo(0.3);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_FALSE(presentation(*label).transitionProgress);

  auto replacement = View::create();
  bool swapped = false;
  View::transition(label, replacement, 0.2, AnimationOption::transitionCrossDissolve, [&](bool f) { swapped = f; });
  EXPECT_EQ(container->subviews(), (std::vector<View::Ptr>{replacement}));
  EXPECT_FALSE(label->superview());
  testing::finishTransitions();
  EXPECT_TRUE(swapped);
}

TEST_F(ViewAnimationTest, FinishTransitionsMovesTheClockPastPendingAnimations) {
  auto v = View::create();
  std::vector<std::string> ended;
  View::animate(
      0.3, [&] { v->setAlpha(0); },
      [&](bool) {
        ended.push_back("first");
        // Completions may start the next animation; it is waited for too.
        View::animate(
            0.5, [&] { v->setAlpha(1); }, [&](bool) { ended.push_back("second"); });
      });
  testing::finishTransitions();
  EXPECT_EQ(ended, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(clock_->now(), at(0.8));
  EXPECT_EQ(AnimationStore::shared().size(), 0u);
}

}  // namespace
}  // namespace platform::ui
