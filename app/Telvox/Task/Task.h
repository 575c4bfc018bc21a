#pragma once

// A unit of work whose result is a Promise that exists from the moment the
// task is made: callers may hand out and chain the promise before the owner
// starts the work on a queue at a deadline.
//
//   auto task = telvox::Task<Rows>::withWork([=] { return store.load(query); });
//   auto rows = task->promise();        // pending until the work has run
//   task->start(storeQueue, telvox::deadlineAfterSeconds(0));
//
// wait() blocks the calling thread until the promise settles. It refuses
// (reports and returns an error at once) only where blocking would stop the
// task from ever settling: on the serial queue its work or outcome runs on,
// or on the main thread when that queue drains into the main queue. A task
// whose settling is unknown (not started, or made around an existing
// promise) may be waited for from any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "app/Async/Promise.h"
#include "app/Telvox/Common/MakePromise.h"
#include "app/Telvox/Task/Queue.h"
#include "app/Telvox/Task/TaskWait.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"

namespace telvox {

// What is left for a task to do.
template <typename T>
struct TaskPending {
  std::function<T()> work;  // runs on the start queue
};
template <typename T>
struct TaskPendingAsync {
  AsyncWork<T> work;  // runs as an independent job; the outcome comes back on the start queue
};
struct TaskRunning {};  // started, or made around an existing promise

template <typename T>
using TaskRunningState = std::variant<TaskPending<T>, TaskPendingAsync<T>, TaskRunning>;

template <typename T>
class Task {
  struct PassKey {};

 public:
  using Work = std::function<T()>;
  using QueuePtr = platform::dispatch::QueuePtr;
  using TimePoint = platform::dispatch::TimePoint;

  // |work| returns a T (or nothing, for a Task<Void>) or throws.
  template <typename F>
  requires std::is_invocable_v<F&>
  static std::shared_ptr<Task> withWork(F work) {
    return std::make_shared<Task>(PassKey{}, Promise<T>(), TaskPending<T>{asWork(std::move(work))}, false);
  }
  template <typename F>
  requires std::is_invocable_v<F&>
  static std::shared_ptr<Task> withAsyncWork(F work) {
    return std::make_shared<Task>(PassKey{}, Promise<T>(), TaskPendingAsync<T>{asWork(std::move(work))}, false);
  }
  // A task around a promise already under way; starting it does nothing.
  static std::shared_ptr<Task> withPromise(Promise<T> promise, bool allowWaitOnMainThread) {
    return std::make_shared<Task>(PassKey{}, std::move(promise), TaskRunning{}, allowWaitOnMainThread);
  }

  Task(PassKey, Promise<T> promise, TaskRunningState<T> state, bool allowWaitOnMainThread)
      : promise_(std::move(promise)), state_(std::move(state)), allowWaitOnMainThread_(allowWaitOnMainThread) {}
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // The same promise for the whole life of the task.
  const Promise<T>& promise() const { return promise_; }
  // Kept for the owner; no operation of the task reads it.
  bool allowWaitOnMainThread() const { return allowWaitOnMainThread_; }
  bool isStarted() const {
    std::lock_guard lock(mutex_);
    return std::holds_alternative<TaskRunning>(state_);
  }

  // Starts the work once: at |deadline| (process clock) it is handed to
  // |queue|. Nothing of the work has run when this returns. Later calls only
  // return the promise. A null queue is reported and starts nothing.
  Promise<T> start(const QueuePtr& queue, TimePoint deadline) {
    TaskRunningState<T> taken;
    {
      std::lock_guard lock(mutex_);
      if (std::holds_alternative<TaskRunning>(state_)) return promise_;
      if (!queue) {
        task_detail::reportMissingStartQueue();
        return promise_;
      }
      taken = std::exchange(state_, TaskRunning{});
      startQueue_ = queue;
    }
    auto waitQueue = platform::dispatch::DispatchQueue::createSerial("com.zintra.Mirvaten.Task.wait");
    waitQueue->after(deadline - platform::dispatch::clock().now(),
                     [queue, promise = promise_, work = std::move(taken)] {
                       DispatchQueueAdaptor(queue).run([queue, promise, work] { runWork(queue, promise, work); });
                     });
    return promise_;
  }

  // Blocks until the promise is fulfilled, failed or cancelled. Returns
  // nothing then, or the refusal when blocking here could never end.
  std::optional<Error> wait() const {
    if (!promise_.isPending()) return std::nullopt;
    if (auto refusal = refusal_()) return refusal;
    makeCompletionSemaphore()->wait();
    return std::nullopt;
  }

  // Blocks until the promise is settled or the process clock reaches
  // |deadline|; true when it was settled in time. A refused wait is false.
  bool wait(TimePoint deadline) const {
    if (!promise_.isPending()) return true;
    if (refusal_()) return false;
    if (deadline <= platform::dispatch::clock().now()) return false;
    auto semaphore = makeCompletionSemaphore();
    task_detail::waitUntil(semaphore, deadline);
    return !promise_.isPending();
  }

  // A semaphore signalled once when the promise is settled (on a private
  // queue, never the start queue or the main queue).
  std::shared_ptr<platform::dispatch::DispatchSemaphore> makeCompletionSemaphore() const {
    return task_detail::makeCompletionSemaphore(promise_.yoxPromise());
  }

 private:
  std::optional<Error> refusal_() const {
    QueuePtr startQueue;
    {
      std::lock_guard lock(mutex_);
      startQueue = startQueue_;
    }
    return task_detail::refuseBlockingWait(startQueue);
  }

  template <typename F>
  static Work asWork(F work) {
    return [work = std::move(work)]() mutable -> T { return T(promise_detail::valueFromBody(work)); };
  }

  static void runWork(const QueuePtr& queue, const Promise<T>& promise, const TaskRunningState<T>& work) {
    if (const auto* pending = std::get_if<TaskPending<T>>(&work)) {
      try {
        promise.resolve(pending->work());
      } catch (...) {
        promise.reject(errorFromException(std::current_exception()));
      }
    } else if (const auto* pendingAsync = std::get_if<TaskPendingAsync<T>>(&work)) {
      // The derived promise is dropped; cancellation stays linked both ways.
      makePromise(pendingAsync->work).mapResult(queue, [promise](const AsyncResult<T>& result) {
        if (const T* value = result.valueIf()) {
          promise.resolve(*value);
        } else {
          promise.reject(result.error());
        }
      });
    }
  }

  const Promise<T> promise_;
  mutable std::mutex mutex_;
  TaskRunningState<T> state_;
  QueuePtr startQueue_;
  const bool allowWaitOnMainThread_;
};

}  // namespace telvox
