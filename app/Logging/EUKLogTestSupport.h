#pragma once

// Loggers that record what they receive, for the logging tests.

#include <memory>
#include <mutex>
#include <vector>

#include "app/Logging/EUKLogInterfaces.h"
#include "app/Logging/EUKLogMessage.h"

class RecordingSyncLogger : public EUKSyncLogger {
 public:
  explicit RecordingSyncLogger(std::shared_ptr<EUKLogFilter> filter = nullptr) : filter_(std::move(filter)) {}
  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
  }
  std::shared_ptr<EUKLogFilter> filter() override { return filter_; }
  std::vector<std::shared_ptr<EUKLogMessage>> messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }
  size_t count() const { return messages().size(); }

 private:
  std::shared_ptr<EUKLogFilter> filter_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<EUKLogMessage>> messages_;
};

class RecordingAsyncLogger : public EUKAsyncLogger {
 public:
  RecordingAsyncLogger(platform::dispatch::QueuePtr queue, std::shared_ptr<EUKLogFilter> filter = nullptr)
      : queue_(std::move(queue)), filter_(std::move(filter)) {}
  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
    queuesSeen_.push_back(platform::dispatch::DispatchQueue::current());
  }
  std::shared_ptr<EUKLogFilter> filter() override { return filter_; }
  platform::dispatch::QueuePtr operationQueue() override { return queue_; }
  std::vector<std::shared_ptr<EUKLogMessage>> messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }
  std::vector<platform::dispatch::QueuePtr> queuesSeen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queuesSeen_;
  }

 private:
  platform::dispatch::QueuePtr queue_;
  std::shared_ptr<EUKLogFilter> filter_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<EUKLogMessage>> messages_;
  std::vector<platform::dispatch::QueuePtr> queuesSeen_;
};

inline std::shared_ptr<EUKLogMessage> MakeTestMessage(uint64_t level, std::optional<std::string> component = {},
                                                      std::string text = "text") {
  EUKLogMessage::Fields f;
  f.level = level;
  f.format = text;
  f.formattedString = text;
  f.function = "fn";
  if (component) f.logMetadata = EUKLogMetadata::metadataWithComponent(*component);
  return EUKLogMessage::make(std::move(f));
}
