#include "flags/Marrowick/Internal/ZAVMarrowickClock.h"

#include <time.h>

#include "platform/dispatch/Clock.h"

namespace flags_marrowick_internal_deps {

std::shared_ptr<YIQSystemClock> YIQSystemClock::systemClock() {
  static const std::shared_ptr<YIQSystemClock> clock = std::make_shared<YIQSystemClock>();
  return clock;
}

std::chrono::system_clock::time_point YIQSystemClock::now() const {
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(platform::dispatch::clock().wallNow());
}

int64_t YIQSystemClock::currentTimeMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

int64_t YIQSystemClock::uptimeMilliseconds() const {
  // The boot-time clock keeps counting while the device sleeps, so a lock's
  // age is real elapsed time, and it restarts from zero at boot.
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace flags_marrowick_internal_deps
