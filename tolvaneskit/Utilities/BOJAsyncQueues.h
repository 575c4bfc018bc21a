#pragma once

// The kit's dispatch queues, one per affinity:
//   1 main queue, 2 global default-priority queue (worker),
//   3 "statisticsQueue" (serial, background), 4 "videoSessionQueue" (serial,
//   utility).
// Each queue is tagged with its affinity so code can ask which one it runs on.
// Threading: every member may be called from any thread.

#include <cstdint>
#include <functional>

#include "platform/dispatch/DispatchQueue.h"

enum BOJQueueAffinity : int32_t {
  BOJQueueAffinityMain = 1,
  BOJQueueAffinityWorker = 2,
  BOJQueueAffinityStatistics = 3,
  BOJQueueAffinityVideoConfiguration = 4,
};

class BOJAsyncQueues {
 public:
  BOJAsyncQueues();

  const platform::dispatch::QueuePtr& mainDispatchQueue() const { return main_; }
  const platform::dispatch::QueuePtr& workerDispatchQueue() const { return worker_; }
  const platform::dispatch::QueuePtr& statisticsDispatchQueue() const { return statistics_; }
  const platform::dispatch::QueuePtr& videoConfigurationDispatchQueue() const { return videoConfiguration_; }
  // Left empty here; whoever sends the kit's HTTP requests may set it.
  const platform::dispatch::QueuePtr& httpNetworkOperationQueue() const { return httpNetworkOperation_; }
  void setHttpNetworkOperationQueue(platform::dispatch::QueuePtr queue) { httpNetworkOperation_ = std::move(queue); }

  // The queue of |affinity| (1 to 4), else null.
  platform::dispatch::QueuePtr queueWithAffinity(int32_t affinity) const;

  // Queues |block| on the affinity's queue, at once when |delayNanos| is 0
  // (or negative), else after the delay on the process clock. |function|,
  // |fileName| and |lineNumber| name the caller for diagnostics. An affinity
  // without a queue drops the block (logged) and returns false.
  bool dispatch(std::function<void()> block, int64_t delayNanos, int32_t affinity, const char* function = "",
                const char* fileName = "", int lineNumber = 0) const;

  // The affinity of the queue the caller runs on; 2 (worker) when it runs on
  // no tagged queue.
  static int32_t currentThreadAffinity();

 private:
  platform::dispatch::QueuePtr main_;
  platform::dispatch::QueuePtr worker_;
  platform::dispatch::QueuePtr statistics_;
  platform::dispatch::QueuePtr videoConfiguration_;
  platform::dispatch::QueuePtr httpNetworkOperation_;
};

// The process-wide instance, made on first use.
BOJAsyncQueues& BOJAsyncQueuesShared();

// Runs |block| at once on the main thread, else waits while the main queue
// runs it. Never call it from work the main thread is waiting for.
void BOJRunOnMainThreadSync(const std::function<void()>& block);
