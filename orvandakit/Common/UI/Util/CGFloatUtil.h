#pragma once

// Floating-point comparison with a tolerance, for layout values.
// Pure; any thread.

#include "platform/ui/Geometry.h"

struct CGFloatUtil {
  CGFloatUtil() = delete;

  // The single-precision spacing at 1 (2^-23).
  static constexpr double epsilon = 1.1920928955078125e-07;
  // The smallest normal single-precision value (2^-126).
  static constexpr double minimumMagnitude = 1.1754943508222875e-38;
  // Both sides the greatest finite double.
  static platform::ui::Size unboundedSize();

  // |a - b| < |a + b| * 3 * epsilon, or |a - b| < minimumMagnitude.
  static bool isApproximatelyEqual(double a, double b);
  static bool isGreaterThanOrApproximatelyEqual(double a, double b);
  // x1 ≈ x2 and y1 ≈ y2.
  static bool isApproximatelyEqual(double x1, double y1, double x2, double y2);
  // a * b >= 0: zero goes with either sign; not a number gives false.
  static bool haveEqualSigns(double a, double b);
  static bool isEitherNonPositive(double a, double b);
  // ceil(x / 2): the corner radius of a pill of height x.
  static double halfRoundedUp(double x);
};
