#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"

// Runs asynchronous operations one after another: each operation gets a
// dispatch group, enters it for whatever work outlives its call and leaves it
// when done; the next operation starts only once the group is empty (or, with
// a timeout, once the timeout has passed). The waiting happens on a private
// serial queue, never on the execution queue, so an operation running on the
// main queue may enqueue more without deadlock.
class AsyncSerialQueue {
 public:
  using Group = std::shared_ptr<platform::dispatch::DispatchGroup>;
  using Operation = std::function<void(const Group&)>;

  AsyncSerialQueue(const std::string& label, platform::dispatch::QueuePtr executionQueue);
  // Operations and completions run on the meeting guest's main queue.
  explicit AsyncSerialQueue(const std::string& label);
  // Labelled with the name of |Owner|.
  template <class Owner>
  static std::shared_ptr<AsyncSerialQueue> forOwnerType() {
    return std::make_shared<AsyncSerialQueue>(typeName(typeid(Owner)));
  }

  void enqueue(Operation operation, std::function<void()> completion = nullptr);
  // Waits at most |timeout| seconds (on the process clock, from just after the
  // operation was submitted); the completion learns whether it finished in
  // time. A late operation's eventual leave is harmless.
  void enqueue(Operation operation, double timeout, std::function<void(bool)> completion);

  const platform::dispatch::QueuePtr& queue() const { return queue_; }
  const platform::dispatch::QueuePtr& executionQueue() const { return executionQueue_; }

 private:
  static std::string typeName(const std::type_info& type);

  const platform::dispatch::QueuePtr queue_;
  const platform::dispatch::QueuePtr executionQueue_;
};
