#pragma once

// The retry policy of one meetings-API request: how many attempts in all and
// how the delay between them grows. An immutable value.

#include <cstdint>
#include <string>

class WDFRequestRetryPolicy {
 public:
  // 3 attempts, first retry after 1 s, delays doubling.
  static WDFRequestRetryPolicy defaultRetryPolicy();
  // A single attempt.
  static WDFRequestRetryPolicy noRetryPolicy();

  WDFRequestRetryPolicy(int64_t maxAttempts, double initialRetryDelaySeconds, float delayExponent)
      : maxAttempts_(maxAttempts), initialRetryDelaySeconds_(initialRetryDelaySeconds), delayExponent_(delayExponent) {}

  int64_t maxAttempts() const { return maxAttempts_; }
  double initialRetryDelaySeconds() const { return initialRetryDelaySeconds_; }
  float delayExponent() const { return delayExponent_; }

  // The delay before retry |retry| (1 = the second attempt): the initial
  // delay grown |retry| - 1 times by the exponent. 0 for |retry| < 1.
  double delayBeforeRetry(int64_t retry) const;

  std::string description() const;

  bool operator==(const WDFRequestRetryPolicy&) const = default;

 private:
  int64_t maxAttempts_;
  double initialRetryDelaySeconds_;
  float delayExponent_;
};
