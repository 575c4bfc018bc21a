#pragma once

#include "platform/dispatch/DispatchQueue.h"

namespace telvox {

// Concurrent; guards every container and child table: reads are
// synchronous, writes are barriers.
const platform::dispatch::QueuePtr& serviceContainerQueue();

// Serial; where the instances of cleared containers are released.
const platform::dispatch::QueuePtr& serviceDeallocationQueue();

// Waits until the container writes and the releases submitted so far are
// done. For tests and orderly shutdown; never call it from either queue.
void drainServiceContainerQueues();

}  // namespace telvox
