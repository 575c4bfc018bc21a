// Synchronous waits for a promise.

#include <chrono>
#include <cmath>
#include <mutex>

#include "app/Async/YOXPromise.h"
#include "app/Async/YOXQueue.h"
#include "platform/dispatch/DispatchSync.h"

namespace {

// Shared between the waiting thread and the callbacks. Once the waiter has
// gone (timed out), late callbacks find |waiterGone| set and write nothing:
// the caller already holds its copy of the result.
struct WaitState {
  std::mutex mutex;
  bool settled = false;
  bool waiterGone = false;
  YOXPromiseResult result;
  platform::dispatch::DispatchSemaphore semaphore{0};

  void settle(std::any value, std::optional<Error> error) {
    {
      std::lock_guard lock(mutex);
      if (settled || waiterGone) return;
      settled = true;
      result.setResult(std::move(value));
      result.setError(std::move(error));
    }
    semaphore.signal();
  }
};

std::optional<platform::dispatch::Duration> waitLimit(double timeoutSeconds) {
  if (std::isnan(timeoutSeconds)) return platform::dispatch::Duration::zero();
  if (timeoutSeconds < 0) return std::nullopt;
  // Beyond what the duration type holds, a wait is as good as endless.
  constexpr double kLongestWaitSeconds = 1e9;
  return std::chrono::duration_cast<platform::dispatch::Duration>(
      std::chrono::duration<double>(std::min(timeoutSeconds, kLongestWaitSeconds)));
}

}  // namespace

YOXPromiseResult YOXPromise::waitSync(const YOXPromiseBlock& block) { return waitSyncWithTimeout(-1, block); }

YOXPromiseResult YOXPromise::waitSyncWithTimeout(double timeoutSeconds, const YOXPromiseBlock& block) {
  auto state = std::make_shared<WaitState>();
  auto queue = YOXQueue::queue();
  queue->queueAsync([state, dispatchQueue = queue->dispatchQueue(), block] {
    YOXPromisePtr promise = block ? block() : nullptr;
    if (!promise) {
      state->settle({}, std::nullopt);
      return;
    }
    promise->withQueueOnSuccessOnFailureOnCancel(
        dispatchQueue,
        [state](const std::any& value) {
          state->settle(value, std::nullopt);
          return value;
        },
        [state](const Error& error) -> std::optional<Error> {
          state->settle({}, error);
          return std::nullopt;
        },
        [state] { state->settle({}, std::nullopt); });
  });
  state->semaphore.wait(waitLimit(timeoutSeconds));

  std::lock_guard lock(state->mutex);
  state->waiterGone = true;
  if (!state->settled) state->result.setError(YOXPromiseError(YOXPromiseErrorCodeWaitTimedOut));
  return state->result;
}
