#pragma once

// Per-thread values owned by an object: each thread that asks gets its own
// value, made on first use by the object's factory and destroyed when the
// thread ends or when the object is destroyed, whichever comes first. Every
// object takes a slot number from one process-wide free list.

#include <functional>
#include <memory>

namespace thread {

namespace internal {

class ThreadLocalSlot {
 public:
  using Factory = std::function<void*()>;
  using Deleter = void (*)(void*);

  ThreadLocalSlot(Factory factory, Deleter deleter);
  // Destroys every thread's value and frees the slot number, except once the
  // process has begun to exit, when everything is left in place.
  ~ThreadLocalSlot();
  ThreadLocalSlot(const ThreadLocalSlot&) = delete;
  ThreadLocalSlot& operator=(const ThreadLocalSlot&) = delete;

  // The calling thread's value, made on first use.
  void* Get();
  int slot() const { return slot_; }

 private:
  int slot_;
  Factory factory_;
  Deleter deleter_;
};

}  // namespace internal

template <typename T>
class ThreadLocal {
 public:
  ThreadLocal() : ThreadLocal([] { return std::make_unique<T>(); }) {}
  explicit ThreadLocal(std::function<std::unique_ptr<T>()> factory)
      : slot_([f = std::move(factory)]() -> void* { return f().release(); },
              [](void* p) { delete static_cast<T*>(p); }) {}

  T* get() { return static_cast<T*>(slot_.Get()); }
  T& operator*() { return *get(); }
  T* operator->() { return get(); }
  // The slot number (tests only).
  int slot_for_testing() const { return slot_.slot(); }

 private:
  internal::ThreadLocalSlot slot_;
};

}  // namespace thread
