#include "voskkit/Signaling/WDFRequestRetryPolicy.h"

#include <cstdio>

WDFRequestRetryPolicy WDFRequestRetryPolicy::defaultRetryPolicy() { return WDFRequestRetryPolicy(3, 1.0, 2.0f); }

WDFRequestRetryPolicy WDFRequestRetryPolicy::noRetryPolicy() { return WDFRequestRetryPolicy(1, 1.0, 2.0f); }

double WDFRequestRetryPolicy::delayBeforeRetry(int64_t retry) const {
  if (retry < 1) return 0;
  double delay = initialRetryDelaySeconds_;
  for (int64_t i = 1; i < retry; ++i) delay *= delayExponent_;
  return delay;
}

std::string WDFRequestRetryPolicy::description() const {
  char text[160];
  std::snprintf(text, sizeof text, "WDFRequestRetryPolicy: maxAttempts: %d, initialRetryDelaySeconds: %f, delayExponent: %f",
                static_cast<int>(maxAttempts_), initialRetryDelaySeconds_, static_cast<double>(delayExponent_));
  return text;
}
