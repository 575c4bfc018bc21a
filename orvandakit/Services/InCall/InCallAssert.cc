#include "orvandakit/Services/InCall/InCallAssert.h"

#include "app/Logging/EUKLog.h"

namespace {

// Empty on purpose: a place for a debugger to stop; execution goes on.
__attribute__((noinline)) void ResumableAssertDebugTrap() { asm volatile(""); }

}  // namespace

namespace in_call {

void resumableAssert(const std::string& message, const char* file, const char* function, int line) {
  EUKLogWithFormat(EUKLogLevelFault, file, function, static_cast<uint64_t>(line), nullptr, "%@", message);
  EUKLogWithFormat(EUKLogLevelInfo, file, function, static_cast<uint64_t>(line), nullptr,
                   "Will go to ResumableAssertDebugTrap");
  ResumableAssertDebugTrap();
}

}  // namespace in_call
