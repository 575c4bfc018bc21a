#pragma once

#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>

#include "app/Concurrency/QueueLabel.h"

namespace vantrel {

// A value with shared reads and exclusive writes. Reads run in parallel;
// setValue() and mutate() are exclusive. The mutate callback must not touch
// the same box. Each box carries its own label for diagnostics.
template <typename V>
class RWAtomic {
 public:
  explicit RWAtomic(V initial = V(), std::string label = defaultQueueLabel())
      : label_(std::move(label)), value_(std::move(initial)) {}
  RWAtomic(const RWAtomic&) = delete;
  RWAtomic& operator=(const RWAtomic&) = delete;

  // "com.zintra.Vantrel.RWAtomic." followed by a new UUID.
  static std::string defaultQueueLabel() { return "com.zintra.Vantrel.RWAtomic." + newUUIDString(); }

  const std::string& label() const { return label_; }

  V value() const {
    std::shared_lock lock(mutex_);
    return value_;
  }

  // Runs fn(const V&) under a shared lock and returns its result, without
  // copying the value.
  template <typename Fn>
  decltype(auto) read(Fn&& fn) const {
    std::shared_lock lock(mutex_);
    return std::forward<Fn>(fn)(static_cast<const V&>(value_));
  }

  void setValue(V v) {
    {
      std::unique_lock lock(mutex_);
      std::swap(value_, v);
    }
  }

  template <typename Fn>
  decltype(auto) mutate(Fn&& fn) {
    std::unique_lock lock(mutex_);
    return std::forward<Fn>(fn)(value_);
  }

 private:
  std::string label_;
  mutable std::shared_mutex mutex_;
  V value_;
};

}  // namespace vantrel
