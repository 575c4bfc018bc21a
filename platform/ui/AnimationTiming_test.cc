#include "platform/ui/AnimationTiming.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/AnimationValue.h"

namespace platform::ui {
namespace {

TEST(TimingFunctionTest, NamedCurvesMatchTheirReferenceValues) {
  // Reference values of the standard cubic curves (as in CSS timing).
  struct Case {
    const char* name;
    TimingFunction f;
    double t;
    double expected;
  };
  for (const auto& c : {
           Case{"linear", TimingFunction::linear(), 0.3, 0.3},
           Case{"easeIn", TimingFunction::easeIn(), 0.5, 0.3153},
           Case{"easeOut", TimingFunction::easeOut(), 0.5, 0.6847},
           Case{"easeInEaseOut", TimingFunction::easeInEaseOut(), 0.5, 0.5},
           Case{"easeInEaseOut", TimingFunction::easeInEaseOut(), 0.25, 0.1291},
           Case{"default", TimingFunction::systemDefault(), 0.5, 0.8024},
           Case{"below start", TimingFunction::easeIn(), -2, 0},
           Case{"past end", TimingFunction::easeOut(), 3, 1},
           Case{"NaN", TimingFunction::easeOut(), std::nan(""), 0},
       }) {
    EXPECT_NEAR(c.f.evaluate(c.t), c.expected, 1e-3) << c.name << " at " << c.t;
  }
}

TEST(TimingFunctionTest, CurvesFromOptionBitsRoundTrip) {
  for (auto curve : {ViewAnimationCurve::EaseInOut, ViewAnimationCurve::EaseIn, ViewAnimationCurve::EaseOut,
                     ViewAnimationCurve::Linear, static_cast<ViewAnimationCurve>(7)}) {
    EXPECT_EQ(curveFromOptions(animationOptions(curve) | AnimationOption::allowUserInteraction), curve);
  }
  EXPECT_EQ(animationOptions(static_cast<ViewAnimationCurve>(7)), 7ull << 16);
  // The keyboard's private curve animates as ease in, ease out.
  EXPECT_EQ(TimingFunction::forCurve(static_cast<ViewAnimationCurve>(7)), TimingFunction::easeInEaseOut());
}

TEST(SpringCurveTest, StartsWithItsVelocityAndSettlesByItsSettlingDuration) {
  struct Case {
    double zeta;
    double velocity;
    bool overshoots;
  };
  for (const auto& c : {Case{0.3, 0, true}, Case{0.7, 0, true}, Case{1.0, 0, false}, Case{2.0, 0, false},
                        Case{0.5, 10, true}, Case{1.0, -4, false}, Case{2.0, 3, false}}) {
    SCOPED_TRACE(::testing::Message() << "zeta " << c.zeta << " velocity " << c.velocity);
    SpringCurve spring(20, c.zeta, c.velocity);
    EXPECT_EQ(spring.value(0), 0);
    const double h = 1e-5;
    EXPECT_NEAR(spring.value(h) / h, c.velocity, 0.05);
    double peak = 0;
    for (double t = 0; t < 3; t += 0.001) peak = std::max(peak, spring.value(t));
    EXPECT_EQ(peak > 1.0001, c.overshoots) << "peak " << peak;
    const double settle = spring.settlingDuration();
    for (double t = settle; t < settle + 2; t += 0.01) {
      ASSERT_NEAR(spring.value(t), 1, 1.2e-3) << "at " << t << " after settling at " << settle;
    }
  }
}

TEST(SpringCurveTest, ViewSpringsSettleWithinTheirDuration) {
  for (double duration : {0.3, 1.0}) {
    for (double ratio : {0.2, 0.8, 1.0}) {
      auto spring = SpringCurve::settling(duration, ratio, 0);
      EXPECT_NEAR(spring.value(duration), 1, 1.1e-3) << duration << " " << ratio;
    }
  }
  // A physical spring: omega = sqrt(k/m), zeta = c / (2 sqrt(km)).
  auto physical = SpringCurve::physical(1, 100, 10, 0);
  EXPECT_DOUBLE_EQ(physical.omega(), 10);
  EXPECT_DOUBLE_EQ(physical.zeta(), 0.5);
  // Envelope exp(-5 t) * 2/sqrt(3) falls to a thousandth.
  EXPECT_NEAR(physical.settlingDuration(), std::log(1000.0 * 2 / std::sqrt(3.0)) / 5, 1e-9);
}

TEST(TimingParametersTest, DescribeTheirCurveAndMapFractions) {
  auto standard = TimingParameters::curve(ViewAnimationCurve::EaseInOut);
  EXPECT_EQ(standard.timingCurveType(), TimingCurveType::Builtin);
  ASSERT_TRUE(standard.cubicTimingParameters());
  EXPECT_EQ(standard.cubicTimingParameters()->animationCurve, ViewAnimationCurve::EaseInOut);
  EXPECT_FALSE(standard.springTimingParameters());
  EXPECT_NEAR(standard.progress(0.25, 1), 0.1291, 1e-3);

  auto custom = TimingParameters::cubic({0.1, 0.9}, {0.2, 1});
  EXPECT_EQ(custom.timingCurveType(), TimingCurveType::Cubic);
  EXPECT_FALSE(custom.cubicTimingParameters()->animationCurve);

  auto spring = TimingParameters::spring(0.5);
  EXPECT_EQ(spring.timingCurveType(), TimingCurveType::Spring);
  EXPECT_FALSE(spring.cubicTimingParameters());
  EXPECT_EQ(spring.progress(1, 0.5), 1);
  EXPECT_EQ(spring.progress(0, 0.5), 0);
  EXPECT_DOUBLE_EQ(TimingParameters::spring(1, 100, 10).springTimingParameters()->dampingRatio, 0.5);
}

TEST(InterpolateTest, BlendsEachKindAndJumpsBetweenKinds) {
  struct Case {
    const char* name;
    AnimatableValue from, to;
    double progress;
    AnimatableValue expected;
  };
  const Case cases[] = {
      {"number", 10.0, 20.0, 0.25, 12.5},
      {"number overshoot", 0.0, 1.0, 1.2, 1.2},
      {"point", Point{0, 10}, Point{10, 30}, 0.5, Point{5, 20}},
      {"size", Size{10, 10}, Size{20, 30}, 0.5, Size{15, 20}},
      {"rect", Rect::make(0, 0, 10, 10), Rect::make(10, 20, 30, 40), 0.5, Rect::make(5, 10, 20, 25)},
      {"colour", Color(0, 0, 0, 1), Color(1, 0.5, 0, 0), 0.5, Color(0.5, 0.25, 0, 0.5)},
      {"colour clamps", Color(0, 0, 0, 1), Color(1, 1, 1, 1), 1.5, Color(1, 1, 1, 1)},
      {"list", std::vector<double>{1, 2}, std::vector<double>{3, 6}, 0.5, std::vector<double>{2, 4}},
      {"kinds before half", 1.0, Point{1, 1}, 0.4, 1.0},
      {"kinds after half", 1.0, Point{1, 1}, 0.6, Point{1, 1}},
      {"lists of other lengths", std::vector<double>{1}, std::vector<double>{1, 2}, 0.7, std::vector<double>{1, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(interpolate(c.from, c.to, c.progress), c.expected)
        << c.name << ": got " << describe(interpolate(c.from, c.to, c.progress));
  }
}

}  // namespace
}  // namespace platform::ui
