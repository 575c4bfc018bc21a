#include "platform/ui/AnimationTiming.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

ViewAnimationCurve curveFromOptions(AnimationOptions options) {
  return static_cast<ViewAnimationCurve>((options & AnimationOption::curveMask) >> 16);
}

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(std::clamp(x1, 0.0, 1.0)), y1_(y1), x2_(std::clamp(x2, 0.0, 1.0)), y2_(y2) {}

TimingFunction TimingFunction::forCurve(ViewAnimationCurve curve) {
  switch (curve) {
    case ViewAnimationCurve::EaseIn:
      return easeIn();
    case ViewAnimationCurve::EaseOut:
      return easeOut();
    case ViewAnimationCurve::Linear:
      return linear();
    default:
      return easeInEaseOut();
  }
}

namespace {
double bezierCoordinate(double a, double b, double t) {
  // One coordinate of the curve with end points 0 and 1.
  const double u = 1 - t;
  return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}
double bezierCoordinateSlope(double a, double b, double t) {
  const double u = 1 - t;
  return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}
}  // namespace

double TimingFunction::evaluate(double t) const {
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  if (x1_ == y1_ && x2_ == y2_) return t;
  // Solve x(s) = t: Newton steps, then bisection when the slope is flat.
  double s = t;
  for (int i = 0; i < 8; ++i) {
    const double err = bezierCoordinate(x1_, x2_, s) - t;
    if (std::abs(err) < 1e-7) return bezierCoordinate(y1_, y2_, s);
    const double d = bezierCoordinateSlope(x1_, x2_, s);
    if (std::abs(d) < 1e-6) break;
    s -= err / d;
  }
  double lo = 0, hi = 1;
  s = t;
  for (int i = 0; i < 60; ++i) {
    const double x = bezierCoordinate(x1_, x2_, s);
    if (std::abs(x - t) < 1e-9) break;
    (x < t ? lo : hi) = s;
    s = (lo + hi) / 2;
  }
  return bezierCoordinate(y1_, y2_, s);
}

SpringCurve::SpringCurve(double omega, double zeta, double initialVelocity)
    : omega_(std::max(omega, 1e-6)), zeta_(std::max(zeta, 0.0)), velocity_(initialVelocity) {}

SpringCurve SpringCurve::physical(double mass, double stiffness, double damping, double initialVelocity) {
  mass = mass > 0 ? mass : 1;
  stiffness = stiffness > 0 ? stiffness : 100;
  damping = std::max(damping, 0.0);
  return SpringCurve(std::sqrt(stiffness / mass), damping / (2 * std::sqrt(stiffness * mass)), initialVelocity);
}

SpringCurve SpringCurve::settling(double duration, double dampingRatio, double initialVelocity) {
  const double zeta = std::max(dampingRatio, 0.01);
  // Without initial velocity the settling time scales with 1/omega: pick the
  // omega that settles exactly over |duration|.
  const double settlesAtUnitOmega = SpringCurve(1, zeta, 0).settlingDuration();
  return SpringCurve(settlesAtUnitOmega / std::max(duration, 1e-3), zeta, initialVelocity);
}

double SpringCurve::value(double t) const {
  if (t <= 0) return 0;
  const double w = omega_, z = zeta_, v = velocity_;
  // d(t) is the remaining displacement: d(0) = 1, d'(0) = -v.
  double d;
  if (z < 1) {
    const double wd = w * std::sqrt(1 - z * z);
    d = std::exp(-z * w * t) * (std::cos(wd * t) + (z * w - v) / wd * std::sin(wd * t));
  } else if (z == 1) {
    d = std::exp(-w * t) * (1 + (w - v) * t);
  } else {
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w * (z - root), r2 = -w * (z + root);
    const double a = (-v - r2) / (r1 - r2);
    d = a * std::exp(r1 * t) + (1 - a) * std::exp(r2 * t);
  }
  return 1 - d;
}

double SpringCurve::settlingDuration() const {
  if (zeta_ > 0 && zeta_ < 1) {
    // The motion stays within its envelope A * exp(-zeta * omega * t).
    const double wd = omega_ * std::sqrt(1 - zeta_ * zeta_);
    const double b = (zeta_ * omega_ - velocity_) / wd;
    const double amplitude = std::sqrt(1 + b * b);
    return std::max(0.0, std::log(1000.0 * amplitude) / (zeta_ * omega_));
  }
  // Critically or over-damped: walk forward until the motion stays close.
  const double step = 1.0 / (240 * std::max(omega_, 1.0));
  double lastFar = 0;
  for (double t = 0; t < 600; t += step) {
    if (std::abs(1 - value(t)) > 1e-3)
      lastFar = t;
    else if (t - lastFar > 2 / omega_)
      break;
  }
  return lastFar + step;
}

TimingParameters::TimingParameters()
    : cubic_(CubicTimingParameters{ViewAnimationCurve::EaseInOut, TimingFunction::easeInEaseOut().controlPoint1(),
                                   TimingFunction::easeInEaseOut().controlPoint2()}) {}

TimingParameters TimingParameters::curve(ViewAnimationCurve curve) {
  TimingParameters p =
      cubic(TimingFunction::forCurve(curve).controlPoint1(), TimingFunction::forCurve(curve).controlPoint2());
  p.cubic_->animationCurve = curve;
  return p;
}

TimingParameters TimingParameters::cubic(Point controlPoint1, Point controlPoint2) {
  TimingParameters p;
  p.cubic_ = CubicTimingParameters{std::nullopt, controlPoint1, controlPoint2};
  p.spring_.reset();
  return p;
}

TimingParameters TimingParameters::spring(double dampingRatio, Point initialVelocity) {
  TimingParameters p;
  p.cubic_.reset();
  p.spring_ = SpringTimingParameters{dampingRatio, initialVelocity, std::nullopt, std::nullopt, std::nullopt};
  return p;
}

TimingParameters TimingParameters::spring(double mass, double stiffness, double damping, Point initialVelocity) {
  TimingParameters p;
  p.cubic_.reset();
  const double zeta = SpringCurve::physical(mass, stiffness, damping, 0).zeta();
  p.spring_ = SpringTimingParameters{zeta, initialVelocity, mass, stiffness, damping};
  return p;
}

TimingCurveType TimingParameters::timingCurveType() const {
  if (spring_) return TimingCurveType::Spring;
  if (cubic_ && cubic_->animationCurve) return TimingCurveType::Builtin;
  return TimingCurveType::Cubic;
}

double TimingParameters::progress(double fraction, double duration) const {
  fraction = std::clamp(fraction, 0.0, 1.0);
  if (fraction >= 1) return 1;
  if (spring_) {
    const SpringTimingParameters& s = *spring_;
    SpringCurve curve = s.mass ? SpringCurve::physical(*s.mass, *s.stiffness, *s.damping, s.initialVelocity.x)
                               : SpringCurve::settling(duration, s.dampingRatio, s.initialVelocity.x);
    return curve.value(fraction * duration);
  }
  if (cubic_) {
    return TimingFunction(cubic_->controlPoint1.x, cubic_->controlPoint1.y, cubic_->controlPoint2.x,
                          cubic_->controlPoint2.y)
        .evaluate(fraction);
  }
  return fraction;
}

}  // namespace platform::ui
