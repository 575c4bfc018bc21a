#pragma once

#include <atomic>

#include "app/Concurrency/Operation.h"
#include "app/Concurrency/RWAtomic.h"

namespace vantrel {

// An operation that finishes asynchronously. Subclasses override execute()
// to begin their work and call finish() when it is done; cancellable
// subclasses also override cancel() and call finish() from it, because
// start() leaves a cancelled operation untouched.
class AsyncOperation : public Operation {
 public:
  AsyncOperation();

  bool isAsynchronous() const override { return true; }
  bool isConcurrent() const override { return true; }
  bool isExecuting() const override { return internalExecuting_.value(); }
  bool isFinished() const override { return internalFinished_.value(); }

  // Does nothing when cancelled or already finished; otherwise marks the
  // operation executing and calls execute().
  void start() override;
  // Stops the process with "Unimplemented." unless overridden.
  virtual void execute();
  // Clears executing, then sets finished; a second call does nothing.
  void finish();

 protected:
  void setExecuting(bool executing);
  void setFinished(bool finished);

 private:
  RWAtomic<bool> internalExecuting_;
  RWAtomic<bool> internalFinished_;
  // Claimed by the one finish() call that sends the notifications.
  std::atomic<bool> finishClaimed_{false};
};

// An asynchronous operation that an operation queue starts only after its
// dependency (when given) has finished.
class SerialAsyncOperation : public AsyncOperation {
 public:
  explicit SerialAsyncOperation(const Operation::Ptr& dependency);
  const Operation::Ptr& dependency() const { return dependency_; }

 private:
  const Operation::Ptr dependency_;
};

}  // namespace vantrel
