#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "logging/YIQBramwispLoggerConfiguration.h"
#include "logging/YIQLogEventMetadata.h"

namespace google::protobuf {
class Message;
}

// One event of the event-logging pipeline.
class YIQBramwispLogEvent {
 public:
  explicit YIQBramwispLogEvent(int32_t logSource) : logSource_(logSource) {}

  int32_t logSource() const { return logSource_; }

  // The event's payload.
  void setExtension(std::shared_ptr<const google::protobuf::Message> extension) { extension_ = std::move(extension); }
  const std::shared_ptr<const google::protobuf::Message>& extension() const { return extension_; }

  // The account the event belongs to; absent for anonymous events.
  void setObfuscatedTumoID(std::optional<std::string> id) { obfuscatedTumoID_ = std::move(id); }
  const std::optional<std::string>& obfuscatedTumoID() const { return obfuscatedTumoID_; }

  // The visual elements of an interaction-logging event.
  void setClientVisualElements(std::shared_ptr<const google::protobuf::Message> elements) {
    clientVisualElements_ = std::move(elements);
  }
  const std::shared_ptr<const google::protobuf::Message>& clientVisualElements() const {
    return clientVisualElements_;
  }

  void setLogEventMetadata(std::shared_ptr<const YIQLogEventMetadata> metadata) {
    logEventMetadata_ = std::move(metadata);
  }
  const std::shared_ptr<const YIQLogEventMetadata>& logEventMetadata() const { return logEventMetadata_; }

 private:
  int32_t logSource_;
  std::shared_ptr<const google::protobuf::Message> extension_;
  std::optional<std::string> obfuscatedTumoID_;
  std::shared_ptr<const google::protobuf::Message> clientVisualElements_;
  std::shared_ptr<const YIQLogEventMetadata> logEventMetadata_;
};

// The event logger of one log source. Logged events wait in an in-memory
// queue until the uploader takes them. Thread-safe.
class YIQBramwispLogger {
 public:
  // |obfuscatedTumoID|: the account whose events this logger uploads;
  // absent for an anonymous logger.
  explicit YIQBramwispLogger(YIQBramwispLoggerConfiguration configuration,
                             std::optional<std::string> obfuscatedTumoID = std::nullopt);
  virtual ~YIQBramwispLogger() = default;

  const YIQBramwispLoggerConfiguration& configuration() const { return configuration_; }
  const std::optional<std::string>& obfuscatedTumoID() const { return obfuscatedTumoID_; }

  // A new, empty event of this logger's source.
  virtual std::shared_ptr<YIQBramwispLogEvent> newEvent();
  // Queues the event for writing and upload; a null event is ignored.
  virtual void log(std::shared_ptr<YIQBramwispLogEvent> event);

  std::vector<std::shared_ptr<YIQBramwispLogEvent>> queuedEvents() const;
  // Removes and returns every queued event, oldest first.
  std::vector<std::shared_ptr<YIQBramwispLogEvent>> takeQueuedEvents();

 private:
  YIQBramwispLoggerConfiguration configuration_;
  std::optional<std::string> obfuscatedTumoID_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<YIQBramwispLogEvent>> queue_;
};
