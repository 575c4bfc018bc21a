#pragma once

#include <memory>
#include <string>

#include "platform/dispatch/DispatchQueue.h"

class EUKLogMessage;

// Decides whether a message goes on.
class EUKLogFilter {
 public:
  virtual ~EUKLogFilter() = default;
  virtual bool allowLogMessage(const EUKLogMessage& message) = 0;
};

// A sink of log messages. A null filter allows everything.
class EUKLogger {
 public:
  virtual ~EUKLogger() = default;
  virtual void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) = 0;
  virtual std::shared_ptr<EUKLogFilter> filter() { return nullptr; }
};

// Called on the logging thread, inside the log call: must be quick and
// thread-safe.
class EUKSyncLogger : public virtual EUKLogger {};

// Called on its own queue; a null queue means the logger gets nothing.
class EUKAsyncLogger : public virtual EUKLogger {
 public:
  virtual platform::dispatch::QueuePtr operationQueue() = 0;
};

// Turns a message into one line of text.
class EUKLogFormatter {
 public:
  virtual ~EUKLogFormatter() = default;
  virtual std::string formattedLogMessage(const EUKLogMessage& message) = 0;
};

// The one sink of all log messages. Null arguments are ignored.
class EUKLogMultiplexing {
 public:
  virtual ~EUKLogMultiplexing() = default;
  virtual void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) = 0;
  virtual void addLogFilter(const std::shared_ptr<EUKLogFilter>& filter) = 0;
  virtual void removeLogFilter(const std::shared_ptr<EUKLogFilter>& filter) = 0;
  virtual void addSyncLogger(const std::shared_ptr<EUKSyncLogger>& logger) = 0;
  virtual void removeSyncLogger(const std::shared_ptr<EUKSyncLogger>& logger) = 0;
  virtual void addAsyncLogger(const std::shared_ptr<EUKAsyncLogger>& logger) = 0;
  virtual void removeAsyncLogger(const std::shared_ptr<EUKAsyncLogger>& logger) = 0;
};

// Process-level switches of the log sink.
class EUKLogAppControl {
 public:
  virtual ~EUKLogAppControl() = default;
  // Drops the bridge to the older logging package; later calls do nothing.
  virtual void stopForwardingMessagesToZEBLogger() = 0;
  virtual bool captureCallStack() const = 0;
  virtual void setCaptureCallStack(bool capture) = 0;
  virtual bool captureCallStackAddresses() const = 0;
  virtual void setCaptureCallStackAddresses(bool addresses) = 0;
};
