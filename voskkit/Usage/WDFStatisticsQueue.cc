#include "voskkit/Usage/WDFStatisticsQueue.h"

platform::dispatch::QueuePtr WDFStatisticsQueue() {
  using platform::dispatch::DispatchQueue;
  using platform::dispatch::QoS;
  static const platform::dispatch::QueuePtr queue =
      DispatchQueue::create("statisticsQueue", platform::dispatch::QueueAttributes::serial(),
                            DispatchQueue::global(QoS::Background));
  return queue;
}

void WDFRunSyncOnQueue(const platform::dispatch::QueuePtr& queue, const platform::dispatch::Block& block) {
  if (queue->isCurrent()) {
    block();
  } else {
    queue->sync(block);
  }
}
