#pragma once

#include <atomic>
#include <type_traits>

namespace vantrel {

// A lock-free atomic cell for flags whose value alone matters. Loads and
// stores are relaxed; exchange() is the claim used by cancel().
template <typename V>
class LockfreeManagedAtomic {
  static_assert(std::atomic<V>::is_always_lock_free, "LockfreeManagedAtomic needs a lock-free type");

 public:
  explicit LockfreeManagedAtomic(V initial = V()) : storage_(initial) {}
  LockfreeManagedAtomic(const LockfreeManagedAtomic&) = delete;
  LockfreeManagedAtomic& operator=(const LockfreeManagedAtomic&) = delete;

  V value() const { return storage_.load(std::memory_order_relaxed); }
  void setValue(V v) { storage_.store(v, std::memory_order_relaxed); }
  // Returns the previous value. Acquire-release, so that work done by the
  // claiming thread is ordered against whoever claims next.
  V exchange(V v) { return storage_.exchange(v, std::memory_order_acq_rel); }

 private:
  std::atomic<V> storage_;
};

}  // namespace vantrel
