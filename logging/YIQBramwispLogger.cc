#include "logging/YIQBramwispLogger.h"

#include <utility>

YIQBramwispLogger::YIQBramwispLogger(YIQBramwispLoggerConfiguration configuration,
                                     std::optional<std::string> obfuscatedTumoID)
    : configuration_(std::move(configuration)), obfuscatedTumoID_(std::move(obfuscatedTumoID)) {}

std::shared_ptr<YIQBramwispLogEvent> YIQBramwispLogger::newEvent() {
  return std::make_shared<YIQBramwispLogEvent>(configuration_.logSource());
}

void YIQBramwispLogger::log(std::shared_ptr<YIQBramwispLogEvent> event) {
  if (!event) return;
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(event));
}

std::vector<std::shared_ptr<YIQBramwispLogEvent>> YIQBramwispLogger::queuedEvents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_;
}

std::vector<std::shared_ptr<YIQBramwispLogEvent>> YIQBramwispLogger::takeQueuedEvents() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(queue_, {});
}
