#include "logging/YIQBramwispLoggerProvider.h"

std::shared_ptr<YIQBramwispLogger> YIQBramwispLoggerProviderImpl::loggerWithLogSource(int32_t logSource) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& logger = loggers_[logSource];
  if (!logger) logger = std::make_shared<YIQBramwispLogger>(YIQBramwispLoggerConfiguration(logSource), obfuscatedTumoID_);
  return logger;
}
