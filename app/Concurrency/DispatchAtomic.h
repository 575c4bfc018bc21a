#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/Concurrency/QueueLabel.h"
#include "platform/dispatch/DispatchQueue.h"

namespace vantrel {

// A value reached only through synchronous blocks on its own serial queue,
// labelled "com.zintra.Vantrel.Atomic." followed by a new UUID. The mutate
// callback runs on that queue and must not use the same box.
template <typename V>
class DispatchAtomic {
 public:
  explicit DispatchAtomic(V initial = V())
      : queue_(platform::dispatch::DispatchQueue::createSerial("com.zintra.Vantrel.Atomic." + newUUIDString())),
        value_(std::move(initial)) {}
  DispatchAtomic(const DispatchAtomic&) = delete;
  DispatchAtomic& operator=(const DispatchAtomic&) = delete;

  const platform::dispatch::QueuePtr& queue() const { return queue_; }

  V value() const {
    std::optional<V> out;
    queue_->sync([&] { out.emplace(value_); });
    return std::move(*out);
  }

  void setValue(V v) {
    queue_->sync([&] { std::swap(value_, v); });
  }

  template <typename Fn>
  void mutate(Fn&& fn) {
    queue_->sync([&] { fn(value_); });
  }

 private:
  platform::dispatch::QueuePtr queue_;
  V value_;
};

}  // namespace vantrel
