#pragma once

// The least of the event-logging pipeline that the flag-system logger
// writes through: log events with event codes and experiment tokens, an
// automatically flushed counter set and the log writer. The pipeline's own
// classes take their place once it carries these.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flags/Marrowick/Internal/ZAVMarrowickClock.h"
#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/NotificationCenter.h"

namespace google::protobuf {
class Message;
}
class EUKPseudonymousIDStore;

namespace flags_marrowick_internal_deps {

class YIQBramwispLogEvent {
 public:
  YIQBramwispLogEvent(int32_t logSource, bool isAnonymous, ZAVClockPtr clock);
  int32_t logSource() const { return logSource_; }
  bool isAnonymous() const { return isAnonymous_; }
  int64_t eventTimeMilliseconds() const { return eventTimeMilliseconds_; }
  const std::optional<int32_t>& eventCode() const { return eventCode_; }
  void setEventCode(int32_t code) { eventCode_ = code; }
  const std::shared_ptr<const google::protobuf::Message>& extension() const { return extension_; }
  void setExtension(std::shared_ptr<const google::protobuf::Message> extension) { extension_ = std::move(extension); }
  void addExperimentTokens(ZAVMarrowickExperimentTokensPtr tokens) { tokens_.push_back(std::move(tokens)); }
  const std::vector<ZAVMarrowickExperimentTokensPtr>& experimentTokens() const { return tokens_; }
  const std::optional<std::string>& obfuscatedTumoID() const { return obfuscatedTumoID_; }
  void setObfuscatedTumoID(std::optional<std::string> id) { obfuscatedTumoID_ = std::move(id); }

 private:
  int32_t logSource_;
  bool isAnonymous_;
  int64_t eventTimeMilliseconds_ = 0;
  std::optional<int32_t> eventCode_;
  std::shared_ptr<const google::protobuf::Message> extension_;
  std::vector<ZAVMarrowickExperimentTokensPtr> tokens_;
  std::optional<std::string> obfuscatedTumoID_;
};

// Where events go. The default writer appends each event, length-prefixed,
// to "<log directory>/events.log"; tests install a recording one.
class YIQLogWriter {
 public:
  virtual ~YIQLogWriter() = default;
  static std::shared_ptr<YIQLogWriter> sharedInstance();
  static void setSharedInstanceForTesting(std::shared_ptr<YIQLogWriter> writer);
  virtual void writeLog(std::shared_ptr<const YIQBramwispLogEvent> event, std::optional<std::string> pseudonymousID,
                        const std::optional<std::filesystem::path>& logDirectory, ZAVClockPtr clock) = 0;
};

// "YIQBramwispLogger" in the common app-group container.
std::optional<std::filesystem::path> YIQBramwispDefaultLogDirectory();

// Counters by name, then by bucket.
class YIQBramwispCounters {
 public:
  void increase(const std::string& name, int64_t bucket, int64_t amount);
  // The counter messages (one per name, buckets in order); |reset| empties
  // the set.
  std::vector<std::shared_ptr<const google::protobuf::Message>> countersProtosAndReset(bool reset);
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::map<int64_t, int64_t>> counts_;
};

class YIQBramwispAutoCountersDelegate {
 public:
  virtual ~YIQBramwispAutoCountersDelegate() = default;
  virtual bool shouldLogCounters() = 0;
  virtual int64_t maxCounterCount() = 0;
  virtual void logCounters(YIQBramwispCounters& counters) = 0;
};

// Records increments on its own serial queue when the delegate allows, and
// hands the set to the delegate when the number of increments reaches the
// delegate's maximum, when flushed, when the application will terminate and,
// with regular flushing, when it enters the background. Those two flushes run
// synchronously on the posting thread, which must not be the counter queue.
class YIQBramwispAutoCounters {
 public:
  YIQBramwispAutoCounters(std::weak_ptr<YIQBramwispAutoCountersDelegate> delegate, ZAVClockPtr clock,
                          bool regularFlush);
  void increaseCounterWithName(const std::string& name, std::optional<std::string> dimension, int64_t bucket,
                               int64_t amount);
  // Synchronous on the counter queue.
  void flushCountersToLogger();
  // Waits until queued increments are recorded (tests).
  void drain();

 private:
  // Shared with queued work, which may outlive this object.
  struct State {
    std::weak_ptr<YIQBramwispAutoCountersDelegate> delegate;
    YIQBramwispCounters counters;
    int64_t incrementCount = 0;
    void flush();
  };
  void observeApplicationNotification(const char* name);

  ZAVClockPtr clock_;
  bool regularFlush_;
  platform::dispatch::QueuePtr queue_;
  std::shared_ptr<State> state_;
  std::vector<platform::storage::NotificationObserverToken> observers_;
};

}  // namespace flags_marrowick_internal_deps
