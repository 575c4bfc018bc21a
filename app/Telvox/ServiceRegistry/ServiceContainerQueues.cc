#include "app/Telvox/ServiceRegistry/ServiceContainerQueues.h"

namespace telvox {

using platform::dispatch::DispatchQueue;
using platform::dispatch::QueueAttributes;
using platform::dispatch::QueuePtr;

const QueuePtr& serviceContainerQueue() {
  static const QueuePtr queue =
      DispatchQueue::create("com.zintra.Mirvaten.ServiceRegistry.ServiceContainer", QueueAttributes::concurrent());
  return queue;
}

const QueuePtr& serviceDeallocationQueue() {
  static const QueuePtr queue = DispatchQueue::create("com.zintra.Mirvaten.ServiceRegistry.ServiceContainer.Deallocation",
                                                      QueueAttributes::serial());
  return queue;
}

void drainServiceContainerQueues() {
  // A barrier waits for every earlier block, including the barriers that
  // hand lists to the deallocation queue.
  serviceContainerQueue()->barrierAsync([] {});
  serviceContainerQueue()->sync([] {});
  serviceDeallocationQueue()->sync([] {});
}

}  // namespace telvox
