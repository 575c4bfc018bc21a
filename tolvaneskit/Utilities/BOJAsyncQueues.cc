#include "tolvaneskit/Utilities/BOJAsyncQueues.h"

#include <cstdio>

namespace {

// One process-wide key; each queue stores a pointer to its constant tag.
char gBOJAffinityKey;
constexpr int32_t kBOJAffinityTags[] = {BOJQueueAffinityMain, BOJQueueAffinityWorker, BOJQueueAffinityStatistics,
                                        BOJQueueAffinityVideoConfiguration};

void BOJTagQueue(const platform::dispatch::QueuePtr& queue, int32_t affinity) {
  queue->setSpecific(&gBOJAffinityKey, const_cast<int32_t*>(&kBOJAffinityTags[affinity - 1]));
}

// A serial queue draining into the global queue of |qos|.
platform::dispatch::QueuePtr BOJMakeSerialQueue(const char* label, platform::dispatch::QoS qos) {
  return platform::dispatch::DispatchQueue::create(label, platform::dispatch::QueueAttributes::serial(),
                                                   platform::dispatch::DispatchQueue::global(qos));
}

}  // namespace

BOJAsyncQueues::BOJAsyncQueues()
    : main_(platform::dispatch::DispatchQueue::main()),
      worker_(platform::dispatch::DispatchQueue::global(platform::dispatch::QoS::Default)),
      statistics_(BOJMakeSerialQueue("statisticsQueue", platform::dispatch::QoS::Background)),
      videoConfiguration_(BOJMakeSerialQueue("videoSessionQueue", platform::dispatch::QoS::Utility)) {
  BOJTagQueue(main_, BOJQueueAffinityMain);
  BOJTagQueue(worker_, BOJQueueAffinityWorker);
  BOJTagQueue(statistics_, BOJQueueAffinityStatistics);
  BOJTagQueue(videoConfiguration_, BOJQueueAffinityVideoConfiguration);
}

platform::dispatch::QueuePtr BOJAsyncQueues::queueWithAffinity(int32_t affinity) const {
  switch (affinity) {
    case BOJQueueAffinityMain:
      return main_;
    case BOJQueueAffinityWorker:
      return worker_;
    case BOJQueueAffinityStatistics:
      return statistics_;
    case BOJQueueAffinityVideoConfiguration:
      return videoConfiguration_;
    default:
      return nullptr;
  }
}

bool BOJAsyncQueues::dispatch(std::function<void()> block, int64_t delayNanos, int32_t affinity,
                              const char* function, const char* fileName, int lineNumber) const {
  platform::dispatch::QueuePtr queue = queueWithAffinity(affinity);
  if (!queue) {
    // This library sits below the kit's log path, so this goes to stderr.
    std::fprintf(stderr, "BOJAsyncQueues: no queue of affinity %d for %s (%s:%d); block dropped\n", affinity,
                 function ? function : "", fileName ? fileName : "", lineNumber);
    return false;
  }
  if (delayNanos <= 0) {
    queue->async(std::move(block));
  } else {
    queue->after(platform::dispatch::Duration(delayNanos), std::move(block));
  }
  return true;
}

int32_t BOJAsyncQueues::currentThreadAffinity() {
  const void* tag = platform::dispatch::DispatchQueue::getSpecificCurrent(&gBOJAffinityKey);
  return tag ? *static_cast<const int32_t*>(tag) : BOJQueueAffinityWorker;
}

BOJAsyncQueues& BOJAsyncQueuesShared() {
  static BOJAsyncQueues* queues = new BOJAsyncQueues();
  return *queues;
}

void BOJRunOnMainThreadSync(const std::function<void()>& block) {
  if (platform::dispatch::isMainThread()) {
    block();
    return;
  }
  platform::dispatch::DispatchQueue::main()->sync(block);
}
