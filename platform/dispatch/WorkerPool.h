#pragma once

#include <functional>

namespace platform::dispatch::detail {

// The threads behind the global queues. The pool grows when every thread is
// busy, so a block that waits on another block never starves the pool.
void submitToWorkerPool(std::function<void()> job);

}  // namespace platform::dispatch::detail
