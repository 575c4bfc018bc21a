#pragma once

#include <cstdint>
#include <optional>

#include "app/Observable/DispatchTimeInterval.h"
#include "platform/dispatch/Clock.h"

namespace vantrel {

// Interval arithmetic shared by the timing operators. Instants come from the
// monotonic process clock so that a wall-clock change can neither stretch nor
// collapse a window.
namespace time_windows {

using Instant = platform::dispatch::TimePoint;

// An instant that may lie infinitely far ahead (a window of never).
// nullopt means "never reached".
using Deadline = std::optional<Instant>;

// The current monotonic instant of the process clock.
Instant now();

// Units per second of |interval|: 1, 1,000, 1,000,000 or 1,000,000,000;
// 0 for never.
int64_t unitFactor(const DispatchTimeInterval& interval);

// True when the count is 0; never is not zero.
bool isZero(const DispatchTimeInterval& interval);

// |from| advanced by |interval|; nullopt (never reached) for never or when
// the result lies beyond the clock's range.
Deadline after(Instant from, const DispatchTimeInterval& interval);

// Whether |deadline| lies strictly before |instant|.
bool isBefore(const Deadline& deadline, Instant instant);

// What is left of |dueTime| at |at| since |since|, in |dueTime|'s own unit,
// rounded to the nearest whole unit (halves away from zero); zero once
// elapsed. never stays never.
DispatchTimeInterval remaining(const DispatchTimeInterval& dueTime, Instant since, Instant at);

// |interval| as a clock duration for a timer; nullopt for never. Negative
// intervals count as zero.
std::optional<platform::dispatch::Duration> timerDelay(const DispatchTimeInterval& interval);

}  // namespace time_windows
}  // namespace vantrel
