#pragma once

// One task for the main-thread wrapper: a move-only callable run once.
// Threading: made on the posting thread, run on the main queue.

#include <absl/functional/any_invocable.h>

class BOJOperation {
 public:
  BOJOperation() = default;
  // Takes the callable over, leaving |functor| empty.
  explicit BOJOperation(absl::AnyInvocable<void() &&>&& functor) : functor_(std::move(functor)) { functor = nullptr; }

  // Calls the callable once, then destroys it. Running an empty operation
  // does nothing.
  void run() {
    if (!functor_) return;
    absl::AnyInvocable<void() &&> f = std::move(functor_);
    functor_ = nullptr;
    std::move(f)();
  }

  bool empty() const { return !functor_; }

 private:
  absl::AnyInvocable<void() &&> functor_;
};
