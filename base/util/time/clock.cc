#include "base/util/time/clock.h"

#include "absl/base/internal/raw_logging.h"
#include "absl/time/clock.h"

namespace util {

Clock::~Clock() = default;

Clock* Clock::RealClock() {
  // Leaked on purpose: timed waits may still use it during exit.
  static RealTimeClock* const clock = new RealTimeClock();
  return clock;
}

RealTimeClock::~RealTimeClock() {
  ABSL_RAW_LOG(FATAL, "RealTimeClock should never be destroyed");
}

absl::Time RealTimeClock::TimeNow() { return absl::Now(); }

void RealTimeClock::Sleep(absl::Duration d) { absl::SleepFor(d); }

void RealTimeClock::SleepUntil(absl::Time wakeup_time) {
  absl::Duration d = wakeup_time - TimeNow();
  if (d > absl::ZeroDuration()) Sleep(d);
}

bool RealTimeClock::AwaitWithDeadline(absl::Mutex* mu,
                                      const absl::Condition& cond,
                                      absl::Time deadline) {
  return mu->AwaitWithDeadline(cond, deadline);
}

}  // namespace util
