#pragma once

// The propagated context: a small value every thread has as its "current"
// context, carried along by work that moves to another thread (detached
// threads, fibers) and installed there while that work runs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "absl/time/time.h"

namespace thread {

// A shared object reached through a context's trace handle. It carries a
// 32-bit value that the handle snapshots when it lets go of the object.
class ContextTraceObject {
 public:
  virtual ~ContextTraceObject() = default;

  int32_t value() const { return value_.load(std::memory_order_relaxed); }
  void set_value(int32_t v) { value_.store(v, std::memory_order_relaxed); }

  int32_t ref_count() const { return refs_.load(std::memory_order_acquire); }

 private:
  friend class Context;
  void Ref() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Returns true when this was the last reference.
  bool Unref() { return refs_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

  std::atomic<int32_t> refs_{0};
  std::atomic<int32_t> value_{0};
};

// The target of a context's counted pointer. It frees itself through
// Release() when the last reference goes.
class ContextCounted {
 public:
  int64_t ref_count() const { return refs_.load(std::memory_order_acquire); }

 protected:
  virtual ~ContextCounted() = default;
  // Called once, when the last reference is dropped.
  virtual void Release() { delete this; }

 private:
  friend class Context;
  void Ref() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Unref() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) Release();
  }

  std::atomic<int64_t> refs_{0};
};

class Context {
 public:
  // All words zero, no handles, a deadline infinitely far in the future.
  Context();
  // A copy of the calling thread's current context.
  static Context FromCurrent();

  Context(const Context& other);
  Context(Context&& other) noexcept;
  Context& operator=(const Context& other);
  // Exchanges the trace and shared handles with |other|, copies the rest
  // (the counted pointer gains a reference).
  Context& operator=(Context&& other) noexcept;
  ~Context();

  // The calling thread's current context, created with default values on
  // first use and destroyed when the thread ends.
  static Context& Current();
  // Exchanges every field of |ctx| with the calling thread's current one.
  static void SwapWithCurrent(Context& ctx);
  // Makes |ctx| current and returns the context that was current before.
  static Context Install(Context ctx);
  // Makes |previous| current again; the context that was current is
  // destroyed.
  static void Restore(Context previous);
  // The status text of the calling thread's current context, or null when
  // the thread has no context yet. Never creates one; async-signal-safe.
  static const char* CurrentStatusText();
  // Whether the calling thread has a current context (tests only).
  static bool HasCurrentForTesting();

  // Three opaque words carried unchanged (index 0 to 2).
  uint64_t word(int index) const;
  void set_word(int index, uint64_t value);

  // The status text shown in stack dumps, or null. The text is shared by
  // every copy of the context, so it stays valid on other threads for as
  // long as any copy lives.
  const char* status_text() const { return status_text_; }
  void set_status_text(std::string text);
  void clear_status_text();

  absl::Time deadline() const { return deadline_; }
  void set_deadline(absl::Time deadline) { deadline_ = deadline; }

  // The trace handle: a counted reference plus the value that accompanies
  // it (refreshed from the object when the handle lets it go).
  ContextTraceObject* trace() const { return trace_; }
  int32_t trace_value() const { return trace_value_; }
  void set_trace(ContextTraceObject* object);

  ContextCounted* counted() const { return counted_; }
  void set_counted(ContextCounted* object);

  const std::shared_ptr<const void>& shared() const { return shared_; }
  void set_shared(std::shared_ptr<const void> object) { shared_ = std::move(object); }

 private:
  void ReleaseHandles();
  void CopyFrom(const Context& other);

  uint64_t words_[3] = {0, 0, 0};
  const char* status_text_ = nullptr;  // points into status_owner_
  std::shared_ptr<const std::string> status_owner_;
  ContextTraceObject* trace_ = nullptr;
  int32_t trace_value_ = 0;
  ContextCounted* counted_ = nullptr;
  std::shared_ptr<const void> shared_;
  absl::Time deadline_ = absl::InfiniteFuture();
};

}  // namespace thread

namespace util::functional::internal {

// A callable bundled with the context of the thread that made it. Invoking it
// runs the callable with that context installed as current, then restores the
// thread's previous context (also when the callable throws).
template <typename F>
class WithContextFunctorImpl {
 public:
  explicit WithContextFunctorImpl(F fn)
      : fn_(std::move(fn)), context_(thread::Context::FromCurrent()) {}
  WithContextFunctorImpl(F fn, thread::Context context)
      : fn_(std::move(fn)), context_(std::move(context)) {}

  // Invoked at most once: the captured context is moved into the thread.
  void operator()() {
    struct Restorer {
      thread::Context previous;
      ~Restorer() { thread::Context::Restore(std::move(previous)); }
    } restorer{thread::Context::Install(std::move(context_))};
    fn_();
  }

  const thread::Context& context() const { return context_; }

 private:
  F fn_;
  thread::Context context_;
};

template <typename F>
WithContextFunctorImpl<F> MakeWithContext(F fn) {
  return WithContextFunctorImpl<F>(std::move(fn));
}

}  // namespace util::functional::internal
