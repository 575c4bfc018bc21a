#include "app/Logging/Host/CLIClientLogger.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "app/Logging/EUKLogCallstack.h"
#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/Host/CELLogsiteMetadata.h"
#include "app/Logging/Host/CLICelIos.h"
#include "app/Logging/Host/CMCCodeModuleCache.h"
#include "app/Logging/Host/OIVMainBundle.h"
#include "logging/YIQBramwispLogger.h"
#include "logging/YIQMessageHash.h"
#include "protos/client/client_log_event.pb.h"
#include "protos/client/metric_extension.pb.h"

using orvanda::client::CLIClientLogEvent;
using platform::dispatch::DispatchQueue;

std::shared_ptr<CLIClientLogger> CLIClientLogger::create(const std::optional<std::string>& applicationName,
                                                         std::shared_ptr<EUKLogFilter> filter) {
  YIQBramwispLoggerConfiguration configuration(kLogSource);
  configuration.setIncludeAccessibilityInfo(false);
  return create(applicationName, std::make_shared<YIQBramwispLogger>(configuration), std::move(filter));
}

std::shared_ptr<CLIClientLogger> CLIClientLogger::create(const std::optional<std::string>& applicationName,
                                                         std::shared_ptr<YIQBramwispLogger> bramwispLogger,
                                                         std::shared_ptr<EUKLogFilter> filter,
                                                         CLIClientLoggerDependencies dependencies) {
  if (!applicationName || applicationName->empty() || !bramwispLogger) return nullptr;
  return std::make_shared<CLIClientLogger>(*applicationName, std::move(bramwispLogger), std::move(filter),
                                           std::move(dependencies));
}

CLIClientLogger::CLIClientLogger(std::string applicationName, std::shared_ptr<YIQBramwispLogger> bramwispLogger,
                                 std::shared_ptr<EUKLogFilter> filter, CLIClientLoggerDependencies dependencies)
    : applicationName_(std::move(applicationName)),
      logger_(std::move(bramwispLogger)),
      filter_(std::move(filter)),
      queue_(DispatchQueue::create("CLIClientLogger",
                                   platform::dispatch::QueueAttributes::serial(platform::dispatch::QoS::UserInitiated))),
      eventMetadata_(std::make_unique<orvanda::client::CLIClientEventMetadata>()),
      dependencies_(std::move(dependencies)) {
  if (!dependencies_.codeModuleCache) dependencies_.codeModuleCache = CMCCodeModuleCache::sharedInstance();
  auto* info = eventMetadata_->mutable_client_info();
  info->set_application_name(applicationName_);
  info->set_application_version_name(OIVMainBundle::current().bundleVersion);
}

CLIClientLogger::~CLIClientLogger() = default;

const orvanda::eventid::EIDEventIdMessage& CLIClientLogger::dummyEventID() {
  static const auto* id = [] {
    auto* message = new orvanda::eventid::EIDEventIdMessage;
    message->set_time_usec(0);
    message->set_server_ip(0);
    message->set_process_id(0);
    return message;
  }();
  return *id;
}

std::string CLIClientLogger::formattedSymbolString(uint64_t index, const std::string& codeModuleFileName,
                                                   uint64_t address) {
  const int length = std::snprintf(nullptr, 0, "%-4" PRIu64 "%-35s 0x%016" PRIx64 " %s + 0", index,
                                   codeModuleFileName.c_str(), address, codeModuleFileName.c_str());
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%-4" PRIu64 "%-35s 0x%016" PRIx64 " %s + 0", index,
                codeModuleFileName.c_str(), address, codeModuleFileName.c_str());
  text.resize(static_cast<size_t>(length));
  return text;
}

void CLIClientLogger::logWithMessage(const std::shared_ptr<EUKLogMessage>& message) {
  if (!message) return;
  // Only formats fixed at compile time may leave the device.
  if (!message->formatIsConstant()) {
    std::optional<std::string_view> format;
    if (message->format()) format = *message->format();
    if (!dependencies_.codeModuleCache->isCompileTimeConstantString(format)) return;
  }

  auto event = std::make_shared<CLIClientLogEvent>();
  *event->mutable_metadata() = *eventMetadata_;
  auto* record = event->mutable_log_record();
  const uint64_t level = message->level();
  record->set_level(level <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(level)
                                                                                         : 0);
  *record->mutable_event_id() = dummyEventID();
  record->set_message_format(message->format().value_or(""));
  record->set_message_hash(YIQBramwispMessageHash(message->formattedString().value_or("")));
  if (message->function()) record->set_source_method_name(*message->function());
  record->set_line_number(static_cast<int32_t>(std::min<uint64_t>(message->line(), std::numeric_limits<int32_t>::max())));
  if (message->threadName()) record->set_thread_name(*message->threadName());
  if (message->file()) record->set_file_name(*message->file());

  if (level == EUKLogLevelError || level == EUKLogLevelFault) addCallstack(*message, *event);

  if (message->safeParameters()) {
    for (const auto& [index, parameter] : *message->safeParameters()) {
      if (!parameter || !parameter->isUploadSafeType() || index > std::numeric_limits<uint32_t>::max()) continue;
      auto* allowed = event->add_allowed_parameters();
      allowed->set_index(static_cast<uint32_t>(index));
      allowed->set_value(parameter->description());
    }
  }

  const std::shared_ptr<EUKLogMetadata>& metadata = message->logMetadata();
  if (metadata) {
    if (auto logsite = CELLogsiteMetadata(*metadata)) {
      const bool enabled = dependencies_.logsiteMetadataEnabled ? dependencies_.logsiteMetadataEnabled() : true;
      if (enabled) *event->mutable_ios_metric_extension() = *logsite;
    }
  }

  if (dependencies_.listeners) {
    for (const auto& listener : dependencies_.listeners()) {
      if (listener && listener->isIncluded()) listener->processEvent(*event);
    }
  }

  auto logEvent = logger_->newEvent();
  logEvent->setExtension(event);
  if (metadata) {
    if (auto account = metadata->obfuscatedTumoID()) logEvent->setObfuscatedTumoID(*account);
  }
  logger_->log(std::move(logEvent));
}

void CLIClientLogger::addCallstack(const EUKLogMessage& message, CLIClientLogEvent& event) {
  std::shared_ptr<EUKLogCallstack> callstack = message.logMetadata() ? message.logMetadata()->callstack() : nullptr;
  if (!callstack) callstack = message.callstack();
  auto* record = event.mutable_log_record();
  CMCCodeModuleCache& cache = *dependencies_.codeModuleCache;

  if (auto symbols = std::dynamic_pointer_cast<EUKLogSymbolCallstack>(callstack)) {
    for (const std::string& symbol : symbols->symbols()) record->add_ios_call_stack_symbols(symbol);
    for (const CMCCodeModuleRef& module : cache.codeModulesInAppBundle()) {
      *record->add_ios_code_modules() = *module->codeModuleProto();
    }
  } else if (auto addresses = std::dynamic_pointer_cast<EUKLogAddressCallstack>(callstack)) {
    std::vector<CMCCodeModuleRef> modules;
    addresses->enumerateAddresses([&](void* address, uint64_t index, bool*) {
      const auto value = reinterpret_cast<uintptr_t>(address);
      CMCCodeModuleRef module = cache.codeModuleForAddress(static_cast<int64_t>(value));
      if (!module) return;
      if (std::none_of(modules.begin(), modules.end(), [&](const auto& m) { return *m == *module; })) {
        modules.push_back(module);
      }
      record->add_ios_call_stack_symbols(formattedSymbolString(index, module->fileName(), value));
    });
    for (const CMCCodeModuleRef& module : modules) *record->add_ios_code_modules() = *module->codeModuleProto();
  }
}
