#include "app/Logging/EUKLogContext.h"

#include <sys/prctl.h>

#include "app/Logging/EUKLogCallstackCapture.h"
#include "app/Logging/EUKLogInterfaces.h"
#include "platform/dispatch/DispatchQueue.h"

std::optional<std::string> EUKCurrentThreadName() {
  // The calling thread's own name, without a trip through /proc.
  char name[17] = {0};
  if (prctl(PR_GET_NAME, name, 0, 0, 0) != 0 || name[0] == '\0') return std::nullopt;
  return std::string(name);
}

std::optional<std::string> EUKCurrentDispatchQueueLabel() {
  platform::dispatch::QueuePtr queue = platform::dispatch::DispatchQueue::current();
  if (!queue) return std::nullopt;
  return queue->label();
}

__attribute__((noinline)) std::shared_ptr<EUKLogCallstack> EUKCaptureLogCallstack(const EUKLogAppControl& control,
                                                                                 uint64_t ignoredFrames) {
  std::shared_ptr<EUKLogCallstack> result;
  if (control.captureCallStackAddresses()) {
    result = EUKLogAddressCallstack::addressCallstackIgnoringFrameCount(ignoredFrames);
  } else {
    result = EUKLogSymbolCallstack::symbolCallstackIgnoringFrameCount(ignoredFrames);
  }
  asm volatile("" ::: "memory");
  return result;
}
