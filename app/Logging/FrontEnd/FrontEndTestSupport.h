#pragma once

// Collects what the front end sends to the shared multiplexer, for tests.

#include <memory>
#include <mutex>
#include <vector>

#include "app/Logging/EUKLogInterfaces.h"
#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMultiplexer.h"

class CapturedLogLines : public EUKSyncLogger {
 public:
  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
  }
  std::vector<std::shared_ptr<EUKLogMessage>> messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<EUKLogMessage>> messages_;
};

// Registers a capture with the shared multiplexer for its lifetime.
class ScopedLogCapture {
 public:
  ScopedLogCapture() : lines_(std::make_shared<CapturedLogLines>()) {
    EUKLogMultiplexer::sharedInstance()->stopForwardingMessagesToZEBLogger();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(lines_);
  }
  ~ScopedLogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(lines_); }
  std::vector<std::shared_ptr<EUKLogMessage>> messages() const { return lines_->messages(); }

 private:
  std::shared_ptr<CapturedLogLines> lines_;
};
