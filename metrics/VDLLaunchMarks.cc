#include "metrics/VDLLaunchMarks.h"

#include <atomic>
#include <chrono>

namespace VDLLaunchMarks {
namespace {
// Zero means "not recorded": the monotonic clock never reads 0 in practice.
std::atomic<uint64_t> gProcessStart{0};
std::atomic<uint64_t> gWillFinishLaunching{0};

std::optional<uint64_t> read(const std::atomic<uint64_t>& v) {
  uint64_t value = v.load();
  return value == 0 ? std::nullopt : std::optional<uint64_t>(value);
}
}  // namespace

uint64_t currentNanoseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void recordProcessStart() { gProcessStart.store(currentNanoseconds()); }
void recordWillFinishLaunching() { gWillFinishLaunching.store(currentNanoseconds()); }
std::optional<uint64_t> processStart() { return read(gProcessStart); }
std::optional<uint64_t> willFinishLaunching() { return read(gWillFinishLaunching); }

void resetForTesting() {
  gProcessStart.store(0);
  gWillFinishLaunching.store(0);
}

}  // namespace VDLLaunchMarks
