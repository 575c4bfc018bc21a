#pragma once

// The non-generic parts of Task: the check that keeps a wait from blocking
// the very queue its task needs, and the completion semaphore.

#include <memory>
#include <optional>

#include "app/Async/Error.h"
#include "app/Async/YOXPromise.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"

namespace telvox {

inline constexpr const char* kTaskErrorDomain = "com.zintra.Mirvaten.Task";

enum TaskErrorCode : long {
  // The wait was refused: blocking here would stop the task from settling.
  TaskErrorCodeWaitWouldBlock = 1,
};

namespace task_detail {

// Whether the calling thread may block until a task settles. |startQueue| is
// where the task's work or outcome runs (null when the task was not started
// or wraps an existing promise). Only a wait that could never end is refused:
// one on the main thread for work that drains into the main queue, or one on
// a serial queue that the work drains into. An unknown settling is not
// refused. Returns the refusal (also reported), or nothing.
std::optional<Error> refuseBlockingWait(const platform::dispatch::QueuePtr& startQueue);

// A semaphore, starting at 0, signalled once when |promise| is settled, from
// a private serial queue "com.zintra.Mirvaten.Task.semaphore".
std::shared_ptr<platform::dispatch::DispatchSemaphore> makeCompletionSemaphore(const YOXPromisePtr& promise);

// Blocks until |semaphore| is signalled or the process clock reaches
// |deadline|.
void waitUntil(const std::shared_ptr<platform::dispatch::DispatchSemaphore>& semaphore,
               platform::dispatch::TimePoint deadline);

// Reports a start without a queue.
void reportMissingStartQueue();

}  // namespace task_detail
}  // namespace telvox
