#pragma once

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchSync.h"

namespace platform::dispatch {

// Blocks the calling thread until |group| is empty or the process clock
// reaches |deadline|, whichever comes first; true when the group emptied.
// Unlike DispatchGroup::wait's real-time bound, the deadline is modelled
// time, so tests move it with the manual clock.
bool waitForGroupUntil(DispatchGroup& group, TimePoint deadline);

}  // namespace platform::dispatch
