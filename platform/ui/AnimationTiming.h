#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/Geometry.h"

namespace platform::ui {

// Option bits of view animations, with the platform's raw values.
using AnimationOptions = uint64_t;
namespace AnimationOption {
inline constexpr AnimationOptions layoutSubviews = 1 << 0;
inline constexpr AnimationOptions allowUserInteraction = 1 << 1;
inline constexpr AnimationOptions beginFromCurrentState = 1 << 2;
inline constexpr AnimationOptions repeat = 1 << 3;
inline constexpr AnimationOptions autoreverse = 1 << 4;
inline constexpr AnimationOptions overrideInheritedDuration = 1 << 5;
inline constexpr AnimationOptions overrideInheritedCurve = 1 << 6;
inline constexpr AnimationOptions allowAnimatedContent = 1 << 7;
inline constexpr AnimationOptions showHideTransitionViews = 1 << 8;
inline constexpr AnimationOptions overrideInheritedOptions = 1 << 9;
inline constexpr AnimationOptions curveEaseInOut = 0ull << 16;
inline constexpr AnimationOptions curveEaseIn = 1ull << 16;
inline constexpr AnimationOptions curveEaseOut = 2ull << 16;
inline constexpr AnimationOptions curveLinear = 3ull << 16;
inline constexpr AnimationOptions curveMask = 0xFull << 16;
inline constexpr AnimationOptions transitionNone = 0ull << 20;
inline constexpr AnimationOptions transitionFlipFromLeft = 1ull << 20;
inline constexpr AnimationOptions transitionFlipFromRight = 2ull << 20;
inline constexpr AnimationOptions transitionCurlUp = 3ull << 20;
inline constexpr AnimationOptions transitionCurlDown = 4ull << 20;
inline constexpr AnimationOptions transitionCrossDissolve = 5ull << 20;
inline constexpr AnimationOptions transitionFlipFromTop = 6ull << 20;
inline constexpr AnimationOptions transitionFlipFromBottom = 7ull << 20;
inline constexpr AnimationOptions transitionMask = 0xFull << 20;
// Keyframe blocks share the bit space; these say how keyframes are joined.
inline constexpr AnimationOptions calculationModeLinear = 0ull << 10;
inline constexpr AnimationOptions calculationModeDiscrete = 1ull << 10;
inline constexpr AnimationOptions calculationModePaced = 2ull << 10;
inline constexpr AnimationOptions calculationModeCubic = 3ull << 10;
inline constexpr AnimationOptions calculationModeMask = 0x7ull << 10;
}  // namespace AnimationOption

// The curve of a view animation (raw values as on the platform; the keyboard
// reports 7, which is kept and animated as ease in, ease out).
enum class ViewAnimationCurve : int { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

// The option bits that select |curve|.
inline AnimationOptions animationOptions(ViewAnimationCurve curve) {
  return static_cast<AnimationOptions>(static_cast<int>(curve) & 0xF) << 16;
}
ViewAnimationCurve curveFromOptions(AnimationOptions options);

// A cubic Bézier from (0,0) to (1,1) through two control points: maps the
// fraction of time elapsed to the fraction of the change shown.
class TimingFunction {
 public:
  TimingFunction() = default;  // linear
  TimingFunction(double x1, double y1, double x2, double y2);
  static TimingFunction linear() { return {}; }
  static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
  static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
  static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
  // The layer's default when an animation names none.
  static TimingFunction systemDefault() { return {0.25, 0.1, 0.25, 1}; }
  static TimingFunction forCurve(ViewAnimationCurve curve);

  Point controlPoint1() const { return {x1_, y1_}; }
  Point controlPoint2() const { return {x2_, y2_}; }
  // |t| is clamped to 0...1.
  double evaluate(double t) const;
  bool operator==(const TimingFunction&) const = default;

 private:
  double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
};

// An analytic damped spring moving from 0 to 1: natural frequency omega
// (rad/s), damping ratio zeta and initial velocity (in units of the whole
// change per second).
class SpringCurve {
 public:
  SpringCurve(double omega, double zeta, double initialVelocity);
  // The physical form: mass, stiffness, damping.
  static SpringCurve physical(double mass, double stiffness, double damping, double initialVelocity);
  // A spring tuned to come to rest over |duration| seconds with
  // |dampingRatio| (clamped to 0.01...), the form view blocks use.
  static SpringCurve settling(double duration, double dampingRatio, double initialVelocity);

  // Progress at |seconds| after the start; overshoots 1 when underdamped.
  double value(double seconds) const;
  // Time after which the motion stays within a thousandth of the change.
  double settlingDuration() const;
  double omega() const { return omega_; }
  double zeta() const { return zeta_; }

 private:
  double omega_;
  double zeta_;
  double velocity_;
};

struct CubicTimingParameters {
  // Set when the parameters come from a named curve.
  std::optional<ViewAnimationCurve> animationCurve;
  Point controlPoint1;
  Point controlPoint2;
};

struct SpringTimingParameters {
  double dampingRatio = 1;
  Point initialVelocity;
  // Set for the mass/stiffness/damping form.
  std::optional<double> mass, stiffness, damping;
};

enum class TimingCurveType : int { Builtin = 0, Cubic = 1, Spring = 2, Composed = 3 };

// How a property animator (or a view block) spends its duration: a cubic
// curve or a spring.
class TimingParameters {
 public:
  TimingParameters();  // ease in, ease out
  static TimingParameters curve(ViewAnimationCurve curve);
  static TimingParameters cubic(Point controlPoint1, Point controlPoint2);
  static TimingParameters spring(double dampingRatio, Point initialVelocity = {});
  static TimingParameters spring(double mass, double stiffness, double damping, Point initialVelocity = {});

  TimingCurveType timingCurveType() const;
  const std::optional<CubicTimingParameters>& cubicTimingParameters() const { return cubic_; }
  const std::optional<SpringTimingParameters>& springTimingParameters() const { return spring_; }

  // The fraction of the change shown once |fraction| of |duration| seconds
  // has passed.
  double progress(double fraction, double duration) const;

 private:
  std::optional<CubicTimingParameters> cubic_;
  std::optional<SpringTimingParameters> spring_;
};

}  // namespace platform::ui
