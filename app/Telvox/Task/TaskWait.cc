#include "app/Telvox/Task/TaskWait.h"

#include <string>

#include "app/Logging/OIVErrorHandler.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchSemaphore;
using platform::dispatch::QueuePtr;

namespace telvox::task_detail {

namespace {

enum class Blocked { No, MainQueue, SerialQueue };

// Whether blocking the calling thread stops |queue| from running: the thread
// is the main thread and |queue| drains into the main queue, or the thread
// runs a block of a serial queue that |queue| drains into.
Blocked blockedBy(const QueuePtr& queue) {
  const bool onMainThread = platform::dispatch::isMainThread();
  for (const DispatchQueue* node = queue.get(); node; node = node->target().get()) {
    if (node->isMain()) return onMainThread ? Blocked::MainQueue : Blocked::No;
    if (node->isSerial() && node->isCurrent()) return Blocked::SerialQueue;
  }
  return Blocked::No;
}

Error refusal(const std::string& reason) {
  OIV_REPORT_ERROR("Task: wait() refused: %@", reason);
  return Error(kTaskErrorDomain, TaskErrorCodeWaitWouldBlock, {{kErrorLocalizedDescriptionKey, reason}});
}

}  // namespace

std::optional<Error> refuseBlockingWait(const QueuePtr& startQueue) {
  // Without a start queue the settling is unknown (not started yet, or a
  // promise settled elsewhere): nothing says the wait cannot end.
  if (!startQueue) return std::nullopt;
  switch (blockedBy(startQueue)) {
    case Blocked::No:
      return std::nullopt;
    case Blocked::MainQueue:
      return refusal(
          "waiting on the main thread for a task whose work runs on the main queue, which the wait "
          "would block; the wait would never end.");
    case Blocked::SerialQueue:
      return refusal("waiting on the serial queue \"" + startQueue->label() +
                     "\" that runs the task's work, which the wait would block; the wait would never end.");
  }
  return std::nullopt;
}

std::shared_ptr<DispatchSemaphore> makeCompletionSemaphore(const YOXPromisePtr& promise) {
  auto semaphore = std::make_shared<DispatchSemaphore>(0);
  auto queue = DispatchQueue::createSerial("com.zintra.Mirvaten.Task.semaphore");
  // Registered on the library promise directly: the value itself is not
  // needed, so it is never converted.
  auto fulfilled = promise->withQueueOnSuccess(queue, [semaphore](const std::any& value) {
    semaphore->signal();
    return value;
  });
  fulfilled->withQueueOnFailure(queue, [semaphore](const Error&) {
    semaphore->signal();
    return std::optional<Error>();
  });
  promise->withQueueOnCancel(queue, [semaphore] { semaphore->signal(); });
  return semaphore;
}

void waitUntil(const std::shared_ptr<DispatchSemaphore>& semaphore, platform::dispatch::TimePoint deadline) {
  auto clock = platform::dispatch::sharedClock();
  auto timer = clock->schedule(deadline, [semaphore] { semaphore->signal(); });
  semaphore->wait();
  clock->cancel(timer);
}

void reportMissingStartQueue() { OIV_REPORT_ERROR("Task: start() needs a queue to run the work on"); }

}  // namespace telvox::task_detail
