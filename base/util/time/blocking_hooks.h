#pragma once

// The hooks through which Abseil's synchronisation blocks, sleeps and yields.
// Each one tells the scheduling domain when the calling thread is bound to a
// schedulable (see scheduling_state.h) and otherwise does the plain
// operating-system operation. With the Abseil release this is built against
// the same functions are installed in place of Abseil's own hooks, so every
// absl::Mutex wait, absl::CondVar wait and absl::SleepFor reaches them.

#include <ctime>

#include "absl/synchronization/internal/kernel_timeout.h"
#include "absl/time/time.h"

namespace absl {
ABSL_NAMESPACE_BEGIN
namespace base_internal {
struct ThreadIdentity;
}  // namespace base_internal
ABSL_NAMESPACE_END
}  // namespace absl

namespace base::internal {

// Sleeps for |d|. Interrupts never shorten the sleep; any other nanosleep
// failure ends it early. Zero and negative durations return at once.
void SleepFor(absl::Duration d);

// Parks the calling thread until posted or until |t| passes; false on
// timeout.
bool PerThreadSemWait(absl::synchronization_internal::KernelTimeout t);
// Wakes the thread of |identity| (or lets its next wait return at once).
void PerThreadSemPost(absl::base_internal::ThreadIdentity* identity);

// Lock back-off: lets other work run.
void MutexYield();

// A stretch in which the calling thread may block in the operating system
// while its schedulable counts as running. Always used in pairs on one
// thread; nested regions count once.
void EnterPotentiallyBlockingRegion();
void LeavePotentiallyBlockingRegion();

class ScopedPotentiallyBlockingRegion {
 public:
  ScopedPotentiallyBlockingRegion() { EnterPotentiallyBlockingRegion(); }
  ~ScopedPotentiallyBlockingRegion() { LeavePotentiallyBlockingRegion(); }
  ScopedPotentiallyBlockingRegion(const ScopedPotentiallyBlockingRegion&) = delete;
  ScopedPotentiallyBlockingRegion& operator=(const ScopedPotentiallyBlockingRegion&) = delete;
};

// Whether Abseil's own hooks were replaced by the functions above in this
// build.
bool AbseilHooksReplaced();

// The parts of SleepFor below are exposed for tests.

// Durations from which a sleep counts as a potentially blocking region.
inline constexpr absl::Duration kMinBlockingSleep = absl::Microseconds(5);

// The slice of |remaining| handed to one nanosleep call: the duration itself,
// or the largest finite duration when it is infinite.
timespec SleepChunk(absl::Duration remaining);

using NanosleepFunction = int (*)(const timespec* request, timespec* remainder);
// Called when an interrupt or error count reaches 100, 1000, 10000 or 100000.
using SleepSpinReporter = void (*)(int count, const char* reason);

struct SleepCounts {
  int interrupts = 0;
  int errors = 0;
};
SleepCounts SleepForWith(absl::Duration d, NanosleepFunction nanosleep_fn,
                         SleepSpinReporter reporter);

}  // namespace base::internal
