#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "flags/Marrowick/Internal/ZAVEventLogDeps.h"
#include "flags/Marrowick/Internal/ZAVMarrowickClock.h"

class EUKPseudonymousIDStore;
class ZAVInternalMarrowickFlagsProtocol;
namespace google::protobuf {
class Message;
}

// Log sources of the flag system.
inline constexpr int32_t kZAVMarrowickOperationLogSource = 69;
inline constexpr int32_t kZAVMarrowickCountersLogSource = 70;

// Counts the flag store's operations and logs its operation events, as the
// internal flags "log_counters" (default on), "api_counters_max_count"
// (default 200) and "log_events" (default off) allow.
class ZAVMarrowickLogger : public flags_marrowick_internal_deps::YIQBramwispAutoCountersDelegate,
                           public std::enable_shared_from_this<ZAVMarrowickLogger> {
 public:
  static std::shared_ptr<ZAVMarrowickLogger> create(ZAVClockPtr clock,
                                                    std::optional<std::filesystem::path> bramwispLogDirectory,
                                                    std::shared_ptr<EUKPseudonymousIDStore> pseudonymousIDStore,
                                                    std::shared_ptr<ZAVInternalMarrowickFlagsProtocol> flags);

  void increaseCounterWithName(const std::string& name);
  void increaseCounterWithName(const std::string& name, int64_t bucket, int64_t amount);
  void flushCountersToLogger();
  // Logged under source 69 only when "log_events" is on.
  void logOperationEventWithExtension(std::shared_ptr<const google::protobuf::Message> extension,
                                      std::optional<int32_t> eventCode);
  void logWithLogSource(int32_t logSource, std::shared_ptr<const google::protobuf::Message> extension,
                        std::optional<int32_t> eventCode);

  bool logEvents();
  bool shouldLogCounters() override;
  int64_t maxCounterCount() override;
  void logCounters(flags_marrowick_internal_deps::YIQBramwispCounters& counters) override;

  // None until the first event is logged (or one was given).
  std::optional<std::filesystem::path> bramwispLogDirectory();
  const std::shared_ptr<flags_marrowick_internal_deps::YIQBramwispAutoCounters>& autoCounters() const {
    return autoCounters_;
  }

  ZAVMarrowickLogger() = default;  // use create()

 private:
  ZAVClockPtr clock_;
  std::shared_ptr<EUKPseudonymousIDStore> pseudonymousIDStore_;
  std::shared_ptr<ZAVInternalMarrowickFlagsProtocol> flags_;
  std::mutex mutex_;
  std::optional<std::filesystem::path> bramwispLogDirectory_;
  std::shared_ptr<flags_marrowick_internal_deps::YIQBramwispAutoCounters> autoCounters_;
};
