#include "orvandakit/Common/UI/Util/CGFloatUtil.h"

#include <cmath>
#include <limits>

platform::ui::Size CGFloatUtil::unboundedSize() {
  static const platform::ui::Size size{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  return size;
}

bool CGFloatUtil::isApproximatelyEqual(double a, double b) {
  const double difference = std::fabs(a - b);
  return difference < std::fabs(a + b) * 3 * epsilon || difference < minimumMagnitude;
}

bool CGFloatUtil::isGreaterThanOrApproximatelyEqual(double a, double b) { return a > b || isApproximatelyEqual(a, b); }

bool CGFloatUtil::isApproximatelyEqual(double x1, double y1, double x2, double y2) {
  return isApproximatelyEqual(x1, x2) && isApproximatelyEqual(y1, y2);
}

bool CGFloatUtil::haveEqualSigns(double a, double b) { return a * b >= 0; }

bool CGFloatUtil::isEitherNonPositive(double a, double b) { return a <= 0 || b <= 0; }

double CGFloatUtil::halfRoundedUp(double x) { return std::ceil(x * 0.5); }
