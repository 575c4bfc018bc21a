#include "orvandakit/Common/Concurrency/AsyncSerialQueue.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>

#include "app/Dispatch/QEMDispatch.h"
#include "platform/dispatch/GroupClockWait.h"

namespace {

platform::dispatch::Duration timeoutDuration(double seconds) {
  if (!(seconds > 0)) return platform::dispatch::Duration::zero();
  // Far beyond any wait a caller means; keeps the deadline from overflowing.
  constexpr double kLongest = 100.0 * 365 * 24 * 3600;
  return std::chrono::duration_cast<platform::dispatch::Duration>(
      std::chrono::duration<double>(seconds < kLongest ? seconds : kLongest));
}

}  // namespace

AsyncSerialQueue::AsyncSerialQueue(const std::string& label, platform::dispatch::QueuePtr executionQueue)
    : queue_(QEMDispatch::tuoInstance()->createSerialQueueWithLabel(label)),
      executionQueue_(std::move(executionQueue)) {}

AsyncSerialQueue::AsyncSerialQueue(const std::string& label)
    : AsyncSerialQueue(label, QEMDispatch::tuoInstance()->mainQueue()) {}

std::string AsyncSerialQueue::typeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

void AsyncSerialQueue::enqueue(Operation operation, std::function<void()> completion) {
  // Only what the work needs is captured, so queued operations still run
  // after this object is released.
  queue_->async([operation = std::move(operation), completion = std::move(completion), execution = executionQueue_] {
    auto group = std::make_shared<platform::dispatch::DispatchGroup>();
    group->async(execution, [operation, group] {
      if (operation) operation(group);
    });
    group->wait();
    if (completion) execution->async(completion);
  });
}

void AsyncSerialQueue::enqueue(Operation operation, double timeout, std::function<void(bool)> completion) {
  queue_->async([operation = std::move(operation), timeout, completion = std::move(completion),
                 execution = executionQueue_] {
    auto group = std::make_shared<platform::dispatch::DispatchGroup>();
    group->async(execution, [operation, group] {
      if (operation) operation(group);
    });
    auto& clock = platform::dispatch::clock();
    const bool inTime = platform::dispatch::waitForGroupUntil(*group, clock.now() + timeoutDuration(timeout));
    if (completion) execution->async([completion, inTime] { completion(inTime); });
  });
}
