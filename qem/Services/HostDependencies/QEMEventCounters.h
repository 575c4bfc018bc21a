#pragma once

// The least of the event log's counters that the host records (router and
// badge cache). The event-logging layer's logger does not count yet, so these
// live under a namespace of their own until it does, to avoid a clash with
// its declarations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"

namespace qem_eventlog_deps {

// Counter increments to record in the event log.
class YIQBramwispCounters {
 public:
  struct Increment {
    std::string name;
    std::optional<std::string> dimension;
    std::optional<std::string> bucket;
    int64_t amount = 0;
  };
  void incrementCounterWithName(std::string name, std::optional<std::string> dimension,
                                std::optional<std::string> bucket, int64_t amount) {
    increments_.push_back({std::move(name), std::move(dimension), std::move(bucket), amount});
  }
  void incrementCounterWithName(std::string name, int64_t amount = 1) {
    incrementCounterWithName(std::move(name), std::nullopt, std::nullopt, amount);
  }
  const std::vector<Increment>& increments() const { return increments_; }

 private:
  std::vector<Increment> increments_;
};

class YIQBramwispLogger {
 public:
  virtual ~YIQBramwispLogger() = default;
  virtual void logCounters(std::shared_ptr<YIQBramwispCounters> counters) = 0;
};

// Per account (the no-account scope for the host's own counters).
class YIQBramwispLoggerProvider {
 public:
  virtual ~YIQBramwispLoggerProvider() = default;
  virtual std::shared_ptr<YIQBramwispLogger> loggerWithLogSource(int32_t logSource) = 0;
};

}  // namespace qem_eventlog_deps

SRL_API(qem_eventlog_deps::YIQBramwispLoggerProvider, SRLScopeTypeAccount);
