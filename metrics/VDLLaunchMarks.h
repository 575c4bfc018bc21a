#pragma once

#include <cstdint>
#include <optional>

// Launch-time reference marks of the performance library, on its nanosecond
// monotonic clock.
namespace VDLLaunchMarks {

// The library's nanosecond clock.
uint64_t currentNanoseconds();
// Stores the process-start mark: the reference of launch-time measurements.
void recordProcessStart();
// Stores the will-finish-launching mark.
void recordWillFinishLaunching();
std::optional<uint64_t> processStart();
std::optional<uint64_t> willFinishLaunching();
void resetForTesting();

}  // namespace VDLLaunchMarks
