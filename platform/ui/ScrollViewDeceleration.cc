#include "platform/ui/ScrollViewDeceleration.h"

#include <cmath>

namespace platform::ui::deceleration {
namespace {

// Rates outside (0, 1) would never stop or would jump; keep them usable.
double usableRate(double rate) {
  if (!std::isfinite(rate) || rate <= 0 || rate >= 1) return ScrollViewDecelerationRate::Normal;
  return rate;
}

constexpr double kRestDistance = 0.5;

}  // namespace

double projectedOffset(double offset, double velocityPerMs, double rate) {
  rate = usableRate(rate);
  return offset + velocityPerMs * rate / (1 - rate);
}

double offsetAt(double start, double target, double rate, double elapsedMs) {
  rate = usableRate(rate);
  if (elapsedMs <= 0) return start;
  return start + (target - start) * (1 - std::pow(rate, elapsedMs));
}

double durationMs(double distance, double rate) {
  rate = usableRate(rate);
  distance = std::fabs(distance);
  if (distance <= kRestDistance) return 0;
  return std::log(kRestDistance / distance) / std::log(rate);
}

}  // namespace platform::ui::deceleration
