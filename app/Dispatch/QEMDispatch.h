#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/dispatch/DispatchQueue.h"

// The dispatch object through which host and guest code get their standard
// queues instead of creating them ad hoc.
class QEMDispatch {
 public:
  using Queue = platform::dispatch::QueuePtr;
  using QueueAttributes = platform::dispatch::QueueAttributes;

  virtual ~QEMDispatch() = default;

  // The host's dispatch object (guest id 0), made once.
  static std::shared_ptr<QEMDispatch> hostInstance();
  // The meeting guest's dispatch object (guest id 3), made once.
  static std::shared_ptr<QEMDispatch> tuoInstance();

  virtual Queue mainQueue() const = 0;
  virtual Queue defaultQueue() const = 0;
  virtual Queue userInteractiveQueue() const = 0;
  virtual Queue userInitiatedQueue() const = 0;
  virtual Queue utilityQueue() const = 0;
  virtual Queue backgroundQueue() const = 0;
  virtual Queue globalQueueWithIdentifier(int64_t identifier, uint64_t flags) const = 0;
  virtual Queue createQueueWithLabel(const std::string& label, const QueueAttributes& attr) const = 0;
  virtual Queue createQueueWithLabel(const std::string& label, const QueueAttributes& attr,
                                     const Queue& targetQueue) const = 0;
  virtual Queue createSerialQueueWithLabel(const std::string& label) const = 0;
};

// Raised by the primitives of the abstract base.
class QEMAbstractMethodError : public std::logic_error {
 public:
  QEMAbstractMethodError() : std::logic_error("Abstract method.") {}
};

// Builds the named queues on four primitives, which subclasses supply.
class QEMBaseDispatch : public QEMDispatch {
 public:
  Queue mainQueue() const override;
  Queue globalQueueWithIdentifier(int64_t identifier, uint64_t flags) const override;
  Queue createQueueWithLabel(const std::string& label, const QueueAttributes& attr) const override;
  Queue createQueueWithLabel(const std::string& label, const QueueAttributes& attr,
                             const Queue& targetQueue) const override;

  Queue defaultQueue() const override;
  Queue userInteractiveQueue() const override;
  Queue userInitiatedQueue() const override;
  Queue utilityQueue() const override;
  Queue backgroundQueue() const override;
  Queue createSerialQueueWithLabel(const std::string& label) const override;
};

// Forwards every primitive to the platform.
class QEMDirectDispatch : public QEMBaseDispatch {
 public:
  Queue mainQueue() const override;
  Queue globalQueueWithIdentifier(int64_t identifier, uint64_t flags) const override;
  Queue createQueueWithLabel(const std::string& label, const QueueAttributes& attr) const override;
  Queue createQueueWithLabel(const std::string& label, const QueueAttributes& attr,
                             const Queue& targetQueue) const override;
};

// A guest's dispatch object: remembers the guest id and forwards every
// primitive unchanged to its target dispatch.
class QEMUserDispatch : public QEMBaseDispatch {
 public:
  QEMUserDispatch(uint64_t user, std::shared_ptr<QEMDispatch> targetDispatch);
  static std::shared_ptr<QEMUserDispatch> withUser(uint64_t user);

  uint64_t user() const { return user_; }
  const std::shared_ptr<QEMDispatch>& targetDispatch() const { return targetDispatch_; }

  Queue mainQueue() const override;
  Queue globalQueueWithIdentifier(int64_t identifier, uint64_t flags) const override;
  Queue createQueueWithLabel(const std::string& label, const QueueAttributes& attr) const override;
  Queue createQueueWithLabel(const std::string& label, const QueueAttributes& attr,
                             const Queue& targetQueue) const override;

 private:
  const uint64_t user_;
  const std::shared_ptr<QEMDispatch> targetDispatch_;
};
