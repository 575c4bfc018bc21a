#include "app/Observable/Operators/Throttle.h"

#include <mutex>
#include <string>

#include "app/Concurrency/QueueLabel.h"

namespace vantrel {

namespace pd = platform::dispatch;

namespace {

std::mutex& targetMutex() {
  static std::mutex mutex;
  return mutex;
}

pd::QueuePtr& timerQueueTarget() {
  static pd::QueuePtr target;
  return target;
}

}  // namespace

pd::QueuePtr makeThrottleTimerQueue() {
  pd::QueuePtr target;
  {
    std::lock_guard lock(targetMutex());
    target = timerQueueTarget();
  }
  return pd::DispatchQueue::create("com.zintra.Vantrel.common.Observable.timer_" + newUUIDString(),
                                   pd::QueueAttributes::serial(), std::move(target));
}

void setThrottleTimerQueueTargetForTesting(pd::QueuePtr target) {
  std::lock_guard lock(targetMutex());
  timerQueueTarget() = std::move(target);
}

}  // namespace vantrel
