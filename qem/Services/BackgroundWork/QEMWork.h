#pragma once

// Units of background work and the operation that runs each of them on an
// operation queue.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "app/Concurrency/Operation.h"

// The host's background fetch results (not the platform's numbering).
enum QEMBackgroundFetchResult : int64_t {
  QEMBackgroundFetchResultNone = 0,
  QEMBackgroundFetchResultNoData = 1,
  QEMBackgroundFetchResultNewData = 2,
  QEMBackgroundFetchResultFailed = 3,
};

inline constexpr const char* kQEMWorkErrorDomain = "com.zintra.qem.QEMWork";
inline constexpr long kQEMWorkErrorCancelled = 1;

// What a running work sees of its operation.
class QEMWorkCancellableContext {
 public:
  virtual ~QEMWorkCancellableContext() = default;
  virtual bool isWorkCancelled() const = 0;
  virtual std::function<void()> cancellationBlock() const = 0;
  // Runs at once (once only) when the work is already cancelled and not
  // finished.
  virtual void setCancellationBlock(std::function<void()> block) = 0;
};

class QEMWorkContext : public virtual QEMWorkCancellableContext {
 public:
  virtual void completeWithResult(std::any result) = 0;
  virtual void failWithError(const Error& error) = 0;
};

class QEMBackgroundFetchWorkContext : public virtual QEMWorkContext {
 public:
  virtual void completeWithBackgroundFetchResult(int64_t result) = 0;
};

class QEMWorkOperation;

class QEMWorkOperationDelegate {
 public:
  virtual ~QEMWorkOperationDelegate() = default;
  virtual void operationStartedWithContext(const std::shared_ptr<QEMWorkContext>& context) = 0;
  virtual void operationCompletedWithResult(const std::any& result) = 0;
  virtual void operationFailedWithError(const Error& error) = 0;
  virtual void operationCancelled() = 0;
};

// A unit of work: its block runs with the work context when its operation
// starts. Thread-safe.
class QEMWork : public QEMWorkOperationDelegate, public std::enable_shared_from_this<QEMWork> {
 public:
  using WorkBlock = std::function<void(const std::shared_ptr<QEMWorkContext>& context)>;

  static std::shared_ptr<QEMWork> initWithInfo(int64_t info, std::string identifier, WorkBlock workBlock);

  int64_t info() const { return info_; }
  const std::string& identifier() const { return identifier_; }
  std::any result() const;
  std::optional<Error> error() const;
  // Released once the work completes or fails.
  bool hasWorkBlock() const;

  void operationStartedWithContext(const std::shared_ptr<QEMWorkContext>& context) override;
  void operationCompletedWithResult(const std::any& result) override;
  void operationFailedWithError(const Error& error) override;
  void operationCancelled() override;

 protected:
  QEMWork(int64_t info, std::string identifier, WorkBlock workBlock)
      : info_(info), identifier_(std::move(identifier)), workBlock_(std::move(workBlock)) {}

 private:
  const int64_t info_;
  const std::string identifier_;
  mutable std::mutex mutex_;
  WorkBlock workBlock_;
  std::any result_;
  std::optional<Error> error_;
};

// Work whose block receives a background-fetch context.
class QEMBackgroundFetchWork : public QEMWork {
 public:
  using BackgroundFetchWorkBlock = std::function<void(const std::shared_ptr<QEMBackgroundFetchWorkContext>& context)>;

  static std::shared_ptr<QEMBackgroundFetchWork> initWithInfo(int64_t info, std::string identifier,
                                                              BackgroundFetchWorkBlock block);
  // The stored result as a fetch result; 0 when there is none.
  uint32_t fetchResult() const;

 private:
  QEMBackgroundFetchWork(int64_t info, std::string identifier, WorkBlock block)
      : QEMWork(info, std::move(identifier), std::move(block)) {}
};

// Runs one work asynchronously: it is finished only when the work completes
// or fails, not when its block returns or it is cancelled.
class QEMWorkOperation : public vantrel::Operation, public QEMBackgroundFetchWorkContext {
 public:
  enum State : int64_t { StatePending = 0, StateExecuting = 1, StateFinished = 2 };

  static std::shared_ptr<QEMWorkOperation> initWithWork(const std::shared_ptr<QEMWork>& work);

  // A cancelled operation still starts and runs its work block.
  void start() override;
  // Does not finish the operation: the work must still complete or fail.
  void cancel() override;
  bool isAsynchronous() const override { return true; }
  bool isExecuting() const override { return state_.load() == StateExecuting; }
  bool isFinished() const override { return state_.load() == StateFinished; }
  int64_t state() const { return state_.load(); }
  const std::string& name() const { return name_; }
  // Whether start() has run to its end (the work block returned).
  bool hasReturnedFromStart() const { return returnedFromStart_.load(); }

  bool isWorkCancelled() const override { return isCancelled(); }
  std::function<void()> cancellationBlock() const override;
  void setCancellationBlock(std::function<void()> block) override;
  void completeWithResult(std::any result) override;
  void failWithError(const Error& error) override;
  void completeWithBackgroundFetchResult(int64_t result) override { completeWithResult(std::any(result)); }

 private:
  explicit QEMWorkOperation(const std::shared_ptr<QEMWork>& work);
  void setStateLocked(State state);
  void runCancellationBlockIfNecessary();

  const std::string name_;
  const std::weak_ptr<QEMWorkOperationDelegate> operationDelegate_;
  mutable std::recursive_mutex stateLock_;
  std::atomic<int64_t> state_{StatePending};
  std::atomic<bool> returnedFromStart_{false};
  std::function<void()> cancellationBlock_;
  // The block runs once, whichever of cancel, start or set comes last.
  bool cancellationBlockRun_ = false;
};

// The combined result of |works|: 1 for none; 2 as soon as one reports new
// data; 3 when every one failed; 1 otherwise.
int64_t QEMCombinedBackgroundFetchResult(const std::vector<std::shared_ptr<QEMBackgroundFetchWork>>& works);
