#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "app/Logging/EUKLogInterfaces.h"
#include "platform/dispatch/DispatchQueue.h"

class EUKZEBForwardingLogger;

// The one sink of all log messages: global filters on the logging thread, then
// asynchronous loggers (through "EUKLogMultiplexer", a serial utility queue)
// and synchronous loggers on the logging thread. The sets are replaced, never
// mutated, so a dispatch works on a consistent snapshot and no lock is held
// while a filter or logger runs (loggers may log or add loggers themselves).
class EUKLogMultiplexer : public EUKLogMultiplexing, public EUKLogAppControl {
 public:
  template <typename T>
  using Set = std::shared_ptr<const std::vector<std::shared_ptr<T>>>;

  // Starts with the forwarding logger to the older logging package as its one
  // synchronous logger, and call-stack capture of raw addresses on.
  EUKLogMultiplexer();
  ~EUKLogMultiplexer() override;

  static std::shared_ptr<EUKLogMultiplexer> sharedInstance();

  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override;
  void addLogFilter(const std::shared_ptr<EUKLogFilter>& filter) override;
  void removeLogFilter(const std::shared_ptr<EUKLogFilter>& filter) override;
  void addSyncLogger(const std::shared_ptr<EUKSyncLogger>& logger) override;
  void removeSyncLogger(const std::shared_ptr<EUKSyncLogger>& logger) override;
  void addAsyncLogger(const std::shared_ptr<EUKAsyncLogger>& logger) override;
  void removeAsyncLogger(const std::shared_ptr<EUKAsyncLogger>& logger) override;

  void stopForwardingMessagesToZEBLogger() override;
  bool captureCallStack() const override { return captureCallStack_.load(std::memory_order_relaxed); }
  void setCaptureCallStack(bool v) override { captureCallStack_.store(v, std::memory_order_relaxed); }
  bool captureCallStackAddresses() const override { return captureAddresses_.load(std::memory_order_relaxed); }
  void setCaptureCallStackAddresses(bool v) override { captureAddresses_.store(v, std::memory_order_relaxed); }

  const platform::dispatch::QueuePtr& loggingQueue() const { return loggingQueue_; }

  // Snapshots of the current sets (null when never set).
  Set<EUKLogFilter> filters() const;
  Set<EUKSyncLogger> syncLoggers() const;
  Set<EUKAsyncLogger> asyncLoggers() const;
  std::shared_ptr<EUKZEBForwardingLogger> zebForwardingLogger() const;

 private:
  mutable std::recursive_mutex mutex_;
  Set<EUKLogFilter> filters_;
  Set<EUKSyncLogger> syncLoggers_;
  Set<EUKAsyncLogger> asyncLoggers_;
  std::shared_ptr<EUKZEBForwardingLogger> zebForwardingLogger_;
  std::atomic<bool> captureCallStack_{true};
  std::atomic<bool> captureAddresses_{true};
  platform::dispatch::QueuePtr loggingQueue_;
};
