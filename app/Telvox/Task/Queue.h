#pragma once

#include <functional>
#include <utility>

#include "platform/dispatch/DispatchQueue.h"

namespace telvox {

// Somewhere to run callbacks.
class Queue {
 public:
  virtual ~Queue() = default;
  virtual const platform::dispatch::QueuePtr& dispatchQueue() const = 0;
  // Runs |callback| asynchronously.
  virtual void run(std::function<void()> callback) const = 0;
};

// A Queue over a dispatch queue: plain asynchronous submission, no group.
class DispatchQueueAdaptor final : public Queue {
 public:
  explicit DispatchQueueAdaptor(platform::dispatch::QueuePtr dispatchQueue)
      : dispatchQueue_(std::move(dispatchQueue)) {}
  const platform::dispatch::QueuePtr& dispatchQueue() const override { return dispatchQueue_; }
  void run(std::function<void()> callback) const override;

 private:
  platform::dispatch::QueuePtr dispatchQueue_;
};

}  // namespace telvox
