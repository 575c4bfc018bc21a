#include "platform/ui/AnimationLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using platform::dispatch::MainRunLoop;

class LayerAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::runUntilIdle();
    start_ = clock_->now();
  }
  // Layers here are plain values, not owned by views that clean up.
  void TearDown() override {
    removeAllAnimations(layer_);
    MainRunLoop::runUntilIdle();
  }
  void advanceTo(double seconds) {
    clock_->advance(addSeconds(start_, seconds) - clock_->now());
    MainRunLoop::runUntilIdle();
  }
  std::optional<AnimatableValue> valueAt(const std::string& keyPath, double seconds) const {
    return presentationValue(layer_, keyPath, addSeconds(start_, seconds));
  }
  static std::shared_ptr<BasicAnimation> fade(double from, double to, double duration) {
    auto a = BasicAnimation::make("opacity");
    a->fromValue = from;
    a->toValue = to;
    a->duration = duration;
    return a;
  }

  platform::dispatch::ScopedManualClock clock_;
  std::vector<std::string> warnings_;
  ScopedWarningHandler handler_{[this](const std::string& m) { warnings_.push_back(m); }};
  Layer layer_;
  TimePoint start_;
};

TEST_F(LayerAnimationTest, BasicAnimationsInterpolateAndEndAtTheirEnd) {
  auto a = fade(0, 1, 1);
  std::vector<std::string> events;
  a->didStart = [&] { events.push_back("start"); };
  a->didStop = [&](bool f) { events.push_back(f ? "stop" : "stop(removed)"); };
  addAnimation(layer_, a, "fade");
  a->toValue = 5.0;  // the layer keeps its own copy
  EXPECT_EQ(animationKeys(layer_), (std::vector<std::string>{"fade"}));
  EXPECT_EQ(valueAt("opacity", 0.25), AnimatableValue(0.25));  // no timing function: linear
  advanceTo(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  advanceTo(1);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "stop"}));
  EXPECT_FALSE(valueAt("opacity", 1));
  EXPECT_TRUE(animationKeys(layer_).empty());
}

TEST_F(LayerAnimationTest, AKeyIsReplacedAndRemovalReportsUnfinished) {
  std::vector<std::string> stops;
  auto track = [&](const char* name) {
    auto a = fade(0, 1, 1);
    a->didStop = [&stops, name](bool f) { stops.push_back(std::string(name) + (f ? "" : "(removed)")); };
    return a;
  };
  addAnimation(layer_, track("first"), "fade");
  addAnimation(layer_, track("second"), "fade");
  addAnimation(layer_, track("unkeyed"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(stops, (std::vector<std::string>{"first(removed)"}));
  EXPECT_EQ(animationKeys(layer_), (std::vector<std::string>{"fade"}));
  removeAnimation(layer_, "fade");
  removeAnimation(layer_, "missing");
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(stops, (std::vector<std::string>{"first(removed)", "second(removed)"}));
  removeAllAnimations(layer_);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(stops.back(), "unkeyed(removed)");
}

TEST_F(LayerAnimationTest, MissingValuesComeFromThePresentationAndTheModel) {
  layer_.cornerRadius = 8;
  auto grow = BasicAnimation::make("cornerRadius");
  grow->toValue = 16.0;
  grow->duration = 1;
  addAnimation(layer_, grow, "grow");
  EXPECT_EQ(valueAt("cornerRadius", 0.5), AnimatableValue(12.0));
  // Halfway, a new animation without fromValue starts from what is shown,
  // and without toValue ends at the model value.
  advanceTo(0.5);
  auto back = BasicAnimation::make("cornerRadius");
  back->duration = 1;
  addAnimation(layer_, back, "back");
  EXPECT_EQ(valueAt("cornerRadius", 0.5), AnimatableValue(12.0));
  EXPECT_EQ(valueAt("cornerRadius", 1.0), AnimatableValue(10.0));

  // A reader the layer code installs answers other key paths.
  setLayerModelReader([](const Layer&, std::string_view keyPath) -> std::optional<AnimatableValue> {
    if (keyPath == "strokeEnd") return 1.0;
    return std::nullopt;
  });
  auto stroke = BasicAnimation::make("strokeEnd");
  stroke->fromValue = 0.0;
  stroke->duration = 1;
  addAnimation(layer_, stroke, "stroke");
  setLayerModelReader(nullptr);
  EXPECT_EQ(valueAt("strokeEnd", 1.0), AnimatableValue(0.5));
}

TEST_F(LayerAnimationTest, TimingRepeatsFillsAndTheTransactionDuration) {
  struct Case {
    const char* name;
    std::function<void(LayerAnimation&)> configure;
    double at;
    std::optional<double> expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"ease in", [](LayerAnimation& a) { a.timingFunction = TimingFunction::easeIn(); }, 0.5, 0.3153},
      {"autoreverse on the way back", [](LayerAnimation& a) { a.autoreverses = true; }, 1.25, 0.75},
      {"autoreverse ended", [](LayerAnimation& a) { a.autoreverses = true; }, 2, std::nullopt},
      {"repeat twice", [](LayerAnimation& a) { a.repeatCount = 2; }, 1.5, 0.5},
      {"repeat forever", [inf](LayerAnimation& a) { a.repeatCount = inf; }, 99.25, 0.25},
      {"half a repeat", [](LayerAnimation& a) { a.repeatCount = 1.5; }, 1.6, std::nullopt},
      {"delayed start shows the start", [](LayerAnimation& a) { a.beginTime = currentMediaTime() + 1; }, 0.5, 0},
      {"delayed start", [](LayerAnimation& a) { a.beginTime = currentMediaTime() + 1; }, 1.5, 0.5},
      {"kept with a forwards fill",
       [](LayerAnimation& a) {
         a.isRemovedOnCompletion = false;
         a.fillMode = FillMode::Forwards;
       },
       5, 1},
      {"removed on completion despite the fill", [](LayerAnimation& a) { a.fillMode = FillMode::Forwards; }, 5,
       std::nullopt},
      {"no duration takes the transaction's", [](LayerAnimation& a) { a.duration = 0; }, 0.125, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Layer layer;
    auto a = fade(0, 1, 1);
    c.configure(*a);
    addAnimation(layer, a, "fade");
    auto v = presentationValue(layer, "opacity", addSeconds(start_, c.at));
    if (c.expected) {
      ASSERT_TRUE(v);
      EXPECT_NEAR(std::get<double>(*v), *c.expected, 1e-3);
    } else {
      EXPECT_FALSE(v) << describe(*v);
    }
    removeAllAnimations(layer);
  }
  MainRunLoop::runUntilIdle();
}

TEST_F(LayerAnimationTest, AnimationKeptOnCompletionStaysUntilRemoved) {
  auto a = fade(0, 1, 1);
  a->isRemovedOnCompletion = false;
  a->fillMode = FillMode::Both;
  bool stopped = false;
  a->didStop = [&](bool f) { stopped = f; };
  addAnimation(layer_, a, "fade");
  advanceTo(2);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(hasAnimation(layer_, "fade"));
  EXPECT_EQ(valueAt("opacity", 3), AnimatableValue(1.0));
  removeAnimation(layer_, "fade");
  EXPECT_FALSE(valueAt("opacity", 3));
}

TEST_F(LayerAnimationTest, KeyframesFollowKeyTimesAndTheirMode) {
  struct Case {
    const char* name;
    std::vector<double> keyTimes;
    CalculationMode mode;
    double at;
    double expected;
  };
  for (const auto& c :
       {Case{"even", {}, CalculationMode::Linear, 0.25, 5}, Case{"even", {}, CalculationMode::Linear, 0.75, 15},
        Case{"key times", {0, 0.8, 1}, CalculationMode::Linear, 0.4, 5},
        Case{"key times", {0, 0.8, 1}, CalculationMode::Linear, 0.9, 15},
        Case{"discrete", {}, CalculationMode::Discrete, 0.6, 10},
        Case{"mismatched key times are spaced evenly", {0, 1}, CalculationMode::Linear, 0.25, 5}}) {
    Layer layer;
    auto a = KeyframeAnimation::make("position.x");
    a->values = {0.0, 10.0, 20.0};
    a->keyTimes = c.keyTimes;
    a->calculationMode = c.mode;
    a->duration = 1;
    addAnimation(layer, a, "move");
    EXPECT_EQ(presentationValue(layer, "position.x", addSeconds(start_, c.at)), AnimatableValue(c.expected))
        << c.name << " at " << c.at;
    removeAllAnimations(layer);
  }
  EXPECT_EQ(warnings_.size(), 1u);
  MainRunLoop::runUntilIdle();
}

TEST_F(LayerAnimationTest, SpringAnimationsSettleOnTheirTarget) {
  auto s = SpringAnimation::make("transform.scale");
  s->fromValue = 0.0;
  s->toValue = 1.0;
  s->damping = 5;  // zeta 0.25: bouncy
  s->duration = s->settlingDuration();
  addAnimation(layer_, s, "pop");
  double peak = 0;
  for (double t = 0; t < s->duration; t += 0.01)
    peak = std::max(peak, std::get<double>(*valueAt("transform.scale", t)));
  EXPECT_GT(peak, 1.3);
  EXPECT_NEAR(std::get<double>(*valueAt("transform.scale", s->duration - 0.01)), 1, 2e-3);
}

TEST_F(LayerAnimationTest, GroupsEndAfterTheirSpanAndAllMembers) {
  auto group = AnimationGroup::make();
  group->duration = 1;
  auto late = fade(0, 1, 0.5);
  late->beginTime = 0.5;  // relative to the group
  auto scale = BasicAnimation::make("transform.scale");
  scale->fromValue = 1.0;
  scale->toValue = 2.0;  // no duration: the group's
  group->animations = {late, scale};
  std::optional<bool> stopped;
  group->didStop = [&](bool f) { stopped = f; };
  addAnimation(layer_, group, "pulse");
  EXPECT_EQ(animationKeys(layer_), (std::vector<std::string>{"pulse"}));
  EXPECT_EQ(valueAt("opacity", 0.25), AnimatableValue(0.0));
  EXPECT_EQ(valueAt("opacity", 0.75), AnimatableValue(0.5));
  EXPECT_EQ(valueAt("transform.scale", 0.5), AnimatableValue(1.5));
  advanceTo(0.99);
  EXPECT_FALSE(stopped);
  advanceTo(1);
  EXPECT_EQ(stopped, true);

  stopped.reset();
  addAnimation(layer_, group, "pulse");
  removeAnimation(layer_, "pulse");
  EXPECT_FALSE(valueAt("transform.scale", 1.5));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(stopped, false);
}

TEST_F(LayerAnimationTest, TransactionCompletionWaitsForAllItsAnimations) {
  auto view = View::create();
  std::vector<std::string> events;
  Transaction::begin();
  Transaction::setAnimationDuration(0.5);
  Transaction::setCompletionBlock([&] { events.push_back("outer"); });
  addAnimation(layer_, fade(0, 1, 0));  // takes the 0.5 s
  Transaction::begin();
  Transaction::setCompletionBlock([&] { events.push_back("inner"); });
  View::animate(
      0.25, [&] { view->setAlpha(0); }, [&](bool) { events.push_back("block"); });
  Transaction::commit();
  EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0.5);
  Transaction::commit();
  EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 0.25);
  advanceTo(0.25);
  EXPECT_EQ(events, (std::vector<std::string>{"block", "inner"}));
  advanceTo(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"block", "inner", "outer"}));

  // With no animation the completion runs on the next turn.
  bool empty = false;
  Transaction::begin();
  Transaction::setCompletionBlock([&] { empty = true; });
  Transaction::commit();
  EXPECT_FALSE(empty);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(empty);

  // Settings outside begin/commit go to an implicit transaction that ends
  // with the turn.
  bool implicitDone = false;
  Transaction::setDisableActions(true);
  Transaction::setCompletionBlock([&] { implicitDone = true; });
  EXPECT_TRUE(Transaction::disableActions());
  EXPECT_EQ(Transaction::depth(), 1);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(Transaction::depth(), 0);
  EXPECT_TRUE(implicitDone);

  Transaction::commit();
  EXPECT_EQ(warnings_, (std::vector<std::string>{"Transaction::commit without a matching begin"}));
}

}  // namespace
}  // namespace platform::ui
