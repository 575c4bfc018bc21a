#include "flags/Marrowick/Internal/ZAVMarrowickLogger.h"

#include "app/Util/EUKPseudonymousIDStore.h"
#include "flags/Marrowick/Internal/ZAVBaseMarrowickFlagsProtocol.h"

using flags_marrowick_internal_deps::YIQBramwispAutoCounters;
using flags_marrowick_internal_deps::YIQBramwispCounters;
using flags_marrowick_internal_deps::YIQBramwispLogEvent;
using flags_marrowick_internal_deps::YIQLogWriter;

namespace {

bool boolFlag(ZAVInternalMarrowickFlagsProtocol* flags, const char* name, bool defaultValue) {
  if (!flags) return defaultValue;
  std::optional<EUKNumber> value = flags->numberForFlagName(name, EUKNumber(defaultValue));
  return value ? value->int64Value() != 0 : defaultValue;
}

}  // namespace

std::shared_ptr<ZAVMarrowickLogger> ZAVMarrowickLogger::create(
    ZAVClockPtr clock, std::optional<std::filesystem::path> bramwispLogDirectory,
    std::shared_ptr<EUKPseudonymousIDStore> pseudonymousIDStore, std::shared_ptr<ZAVInternalMarrowickFlagsProtocol> flags) {
  auto logger = std::make_shared<ZAVMarrowickLogger>();
  logger->clock_ = std::move(clock);
  logger->bramwispLogDirectory_ = std::move(bramwispLogDirectory);
  logger->pseudonymousIDStore_ = std::move(pseudonymousIDStore);
  logger->flags_ = std::move(flags);
  logger->autoCounters_ = std::make_shared<YIQBramwispAutoCounters>(logger, logger->clock_, true);
  return logger;
}

void ZAVMarrowickLogger::increaseCounterWithName(const std::string& name) { increaseCounterWithName(name, 0, 1); }

void ZAVMarrowickLogger::increaseCounterWithName(const std::string& name, int64_t bucket, int64_t amount) {
  autoCounters_->increaseCounterWithName(name, std::nullopt, bucket, amount);
}

void ZAVMarrowickLogger::flushCountersToLogger() { autoCounters_->flushCountersToLogger(); }

void ZAVMarrowickLogger::logOperationEventWithExtension(std::shared_ptr<const google::protobuf::Message> extension,
                                                        std::optional<int32_t> eventCode) {
  if (!logEvents()) return;
  logWithLogSource(kZAVMarrowickOperationLogSource, std::move(extension), eventCode);
}

void ZAVMarrowickLogger::logWithLogSource(int32_t logSource, std::shared_ptr<const google::protobuf::Message> extension,
                                          std::optional<int32_t> eventCode) {
  auto event = std::make_shared<YIQBramwispLogEvent>(logSource, false, clock_);
  if (eventCode) event->setEventCode(*eventCode);
  event->setExtension(std::move(extension));
  if (flags_) {
    if (ZAVMarrowickExperimentTokensPtr tokens = flags_->tokens()) event->addExperimentTokens(std::move(tokens));
  }
  std::optional<std::filesystem::path> directory;
  {
    // The first event fixes the directory for the logger's lifetime.
    std::lock_guard lock(mutex_);
    if (!bramwispLogDirectory_) bramwispLogDirectory_ = flags_marrowick_internal_deps::YIQBramwispDefaultLogDirectory();
    directory = bramwispLogDirectory_;
  }
  std::optional<std::string> pseudonymousID =
      pseudonymousIDStore_ ? pseudonymousIDStore_->pseudonymousIDWithoutCheckingEnabledStatus() : std::nullopt;
  YIQLogWriter::sharedInstance()->writeLog(event, pseudonymousID, directory, clock_);
}

std::optional<std::filesystem::path> ZAVMarrowickLogger::bramwispLogDirectory() {
  std::lock_guard lock(mutex_);
  return bramwispLogDirectory_;
}

bool ZAVMarrowickLogger::logEvents() { return boolFlag(flags_.get(), "log_events", false); }

bool ZAVMarrowickLogger::shouldLogCounters() { return boolFlag(flags_.get(), "log_counters", true); }

int64_t ZAVMarrowickLogger::maxCounterCount() {
  if (!flags_) return 200;
  std::optional<EUKNumber> value = flags_->numberForFlagName("api_counters_max_count", EUKNumber(int64_t{200}));
  return value ? value->int64Value() : 200;
}

void ZAVMarrowickLogger::logCounters(YIQBramwispCounters& counters) {
  for (auto& message : counters.countersProtosAndReset(true)) {
    logWithLogSource(kZAVMarrowickCountersLogSource, std::move(message), std::nullopt);
  }
}
