#pragma once

#include <utility>

#include "app/Concurrency/Locking.h"

namespace vantrel {

// A value guarded by an unfair lock. Reading or writing value() are two
// separate steps; only mutate() changes the value as one step. The mutate
// callback runs under the lock and must not touch the same box.
template <typename V>
class UnfairAtomic {
 public:
  explicit UnfairAtomic(V initial = V()) : value_(std::move(initial)) {}
  UnfairAtomic(const UnfairAtomic&) = delete;
  UnfairAtomic& operator=(const UnfairAtomic&) = delete;

  V value() const {
    lock_.lock();
    V copy = value_;
    lock_.unlock();
    return copy;
  }

  void setValue(V v) {
    lock_.lock();
    std::swap(value_, v);
    lock_.unlock();
    // The old value is released here, outside the lock: its destructor may run
    // arbitrary code (for example a released callback's captures).
  }

  // Runs fn(V&) under the lock and returns its result.
  template <typename Fn>
  decltype(auto) mutate(Fn&& fn) {
    return lock_.withLock([&]() -> decltype(auto) { return std::forward<Fn>(fn)(value_); });
  }

  UnfairLock& lock() const { return lock_; }

 private:
  mutable UnfairLock lock_;
  V value_;
};

}  // namespace vantrel
