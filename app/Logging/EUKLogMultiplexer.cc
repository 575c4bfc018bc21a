#include "app/Logging/EUKLogMultiplexer.h"

#include <algorithm>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKZEBBridges.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;
using platform::dispatch::QueueAttributes;

template <typename T>
EUKLogMultiplexer::Set<T> adding(const EUKLogMultiplexer::Set<T>& set, const std::shared_ptr<T>& item) {
  auto next = std::make_shared<std::vector<std::shared_ptr<T>>>();
  if (set) {
    if (std::find(set->begin(), set->end(), item) != set->end()) return set;
    *next = *set;
  }
  next->push_back(item);
  return next;
}

template <typename T>
EUKLogMultiplexer::Set<T> removing(const EUKLogMultiplexer::Set<T>& set, const std::shared_ptr<T>& item) {
  if (!set || std::find(set->begin(), set->end(), item) == set->end()) return set;
  auto next = std::make_shared<std::vector<std::shared_ptr<T>>>();
  for (const auto& x : *set) {
    if (x != item) next->push_back(x);
  }
  return next;
}

bool loggerAllows(EUKLogger& logger, const EUKLogMessage& message) {
  std::shared_ptr<EUKLogFilter> f = logger.filter();
  return !f || f->allowLogMessage(message);
}

}  // namespace

EUKLogMultiplexer::EUKLogMultiplexer()
    : zebForwardingLogger_(std::make_shared<EUKZEBForwardingLogger>()),
      loggingQueue_(DispatchQueue::create("EUKLogMultiplexer", QueueAttributes::serial(QoS::Utility))) {
  syncLoggers_ = adding<EUKSyncLogger>(nullptr, zebForwardingLogger_);
}

EUKLogMultiplexer::~EUKLogMultiplexer() = default;

std::shared_ptr<EUKLogMultiplexer> EUKLogMultiplexer::sharedInstance() {
  // Never destroyed: loggers may still log while static objects go away.
  static auto* instance = new std::shared_ptr<EUKLogMultiplexer>(std::make_shared<EUKLogMultiplexer>());
  return *instance;
}

void EUKLogMultiplexer::logWithMessage(const std::shared_ptr<EUKLogMessage>& message) {
  if (!message) return;
  Set<EUKLogFilter> filters;
  Set<EUKSyncLogger> syncLoggers;
  Set<EUKAsyncLogger> asyncLoggers;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    filters = filters_;
    syncLoggers = syncLoggers_;
    asyncLoggers = asyncLoggers_;
  }
  if (filters) {
    for (const auto& f : *filters) {
      if (!f->allowLogMessage(*message)) return;
    }
  }
  // The asynchronous fan-out is queued before any synchronous logger runs.
  if (asyncLoggers && !asyncLoggers->empty()) {
    loggingQueue_->async([asyncLoggers, message] {
      for (const auto& logger : *asyncLoggers) {
        platform::dispatch::QueuePtr queue = logger->operationQueue();
        if (!queue) continue;
        queue->async([logger, message] {
          if (loggerAllows(*logger, *message)) logger->logWithMessage(message);
        });
      }
    });
  }
  if (syncLoggers) {
    for (const auto& logger : *syncLoggers) {
      if (loggerAllows(*logger, *message)) logger->logWithMessage(message);
    }
  }
}

void EUKLogMultiplexer::addLogFilter(const std::shared_ptr<EUKLogFilter>& filter) {
  if (!filter) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  filters_ = adding(filters_, filter);
}

void EUKLogMultiplexer::removeLogFilter(const std::shared_ptr<EUKLogFilter>& filter) {
  if (!filter) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  filters_ = removing(filters_, filter);
}

void EUKLogMultiplexer::addSyncLogger(const std::shared_ptr<EUKSyncLogger>& logger) {
  if (!logger) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  syncLoggers_ = adding(syncLoggers_, logger);
}

void EUKLogMultiplexer::removeSyncLogger(const std::shared_ptr<EUKSyncLogger>& logger) {
  if (!logger) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  syncLoggers_ = removing(syncLoggers_, logger);
}

void EUKLogMultiplexer::addAsyncLogger(const std::shared_ptr<EUKAsyncLogger>& logger) {
  if (!logger) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  asyncLoggers_ = adding(asyncLoggers_, logger);
}

void EUKLogMultiplexer::removeAsyncLogger(const std::shared_ptr<EUKAsyncLogger>& logger) {
  if (!logger) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  asyncLoggers_ = removing(asyncLoggers_, logger);
}

void EUKLogMultiplexer::stopForwardingMessagesToZEBLogger() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!zebForwardingLogger_) return;
  syncLoggers_ = removing<EUKSyncLogger>(syncLoggers_, zebForwardingLogger_);
  zebForwardingLogger_.reset();
}

EUKLogMultiplexer::Set<EUKLogFilter> EUKLogMultiplexer::filters() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return filters_;
}

EUKLogMultiplexer::Set<EUKSyncLogger> EUKLogMultiplexer::syncLoggers() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return syncLoggers_;
}

EUKLogMultiplexer::Set<EUKAsyncLogger> EUKLogMultiplexer::asyncLoggers() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return asyncLoggers_;
}

std::shared_ptr<EUKZEBForwardingLogger> EUKLogMultiplexer::zebForwardingLogger() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return zebForwardingLogger_;
}
