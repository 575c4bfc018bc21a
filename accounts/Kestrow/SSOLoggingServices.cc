#include "accounts/Kestrow/SSOLoggingServices.h"

#include <chrono>

#include "app/Logging/EUKLog.h"
#include "app/Util/EUKUtilAppGroup.h"
#include "platform/dispatch/Clock.h"

using namespace accounts_kestrow_deps;

namespace accounts_kestrow_deps {

std::shared_ptr<YIQBramwispLogEvent> YIQBramwispLogger::newEvent(int32_t eventCode) {
  auto event = std::make_shared<YIQBramwispLogEvent>();
  event->eventCode = eventCode;
  return event;
}

void YIQBramwispLogger::send(const std::shared_ptr<YIQBramwispLogEvent>& event) {
  if (!event) return;
  EUK_LOG_DEBUG("Event of log source %lld: code %d", static_cast<long long>(configuration_.logSource),
                event->eventCode);
}

}  // namespace accounts_kestrow_deps

namespace {

// Seconds since the device started (the monotonic clock), kept as a
// timestamp: latencies are differences of two of them.
double mediaTime() {
  auto sinceStart = platform::dispatch::clock().now().time_since_epoch();
  return std::chrono::duration<double>(sinceStart).count();
}

}  // namespace

SSOBramwispProviderServiceImpl::SSOBramwispProviderServiceImpl(ContainerProbe containerAvailable)
    : containerAvailable_(std::move(containerAvailable)) {
  if (!containerAvailable_) {
    containerAvailable_ = [] { return euk_util::sharedAppGroupContainer().has_value(); };
  }
}

std::shared_ptr<YIQBramwispLogger> SSOBramwispProviderServiceImpl::loggerWithLogSource(int64_t logSource) {
  if (!containerAvailable_()) return nullptr;
  YIQBramwispLoggerConfiguration configuration(logSource);
  configuration.includeAccessibilityInfo = false;
  return std::make_shared<YIQBramwispLogger>(configuration);
}

SSOConfigurationServiceWithPUZConfigurator::SSOConfigurationServiceWithPUZConfigurator(
    const std::shared_ptr<PUZConfigurator>& configurator) {
  auto source = configurator ? configurator->configuration() : nullptr;
  PUZConfiguration c = source ? *source : PUZConfiguration();
  configuration_.clientID = c.clientID();
  if (c.enablePerlwood()) configuration_.supportedAccountServices = {SSOConfiguration::kChildAccountServiceName};
  configuration_.requiresSignIn = true;
  configuration_.disableProfileSource = c.disableProfileSource();
  configuration_.enableSafariVC = c.enableSafariVC();
  configuration_.enableMDM = c.enableMDM();
  configuration_.enableConsumerIdentitiesRequiringReauth = c.enableConsumerIdentitiesRequiringReauth();
  configuration_.enableIdentitiesRequiringReauth = c.enableIdentitiesRequiringReauth();
  configuration_.appExtension = c.isAppExtension();
  configuration_.showDefaultAccountSelector = c.showDefaultAccountSelector();
  configuration_.sharedContainerForProfileEnabled = c.isSharedContainerForProfileEnabled();
  configuration_.fetcherService = c.fetcherService();
  if (!c.applicationIdentifier().empty()) configuration_.applicationIdentifier = c.applicationIdentifier();
}

SSOBramwispLoggerServiceImpl::SSOBramwispLoggerServiceImpl(
    const std::shared_ptr<SSOBramwispProviderService>& providerService,
    const std::shared_ptr<SSOConfigurationService>& configurationService) {
  if (configurationService) clientID_ = configurationService->configuration().clientID;
  if (providerService) logger_ = providerService->loggerWithLogSource(kLogSource);
}

SSOLoggerService::Event SSOBramwispLoggerServiceImpl::newEvent(int32_t code) {
  // Without a logger (no shared container) events are made but not recorded.
  auto event = logger_ ? logger_->newEvent(code) : std::make_shared<YIQBramwispLogEvent>();
  event->eventCode = code;
  event->extension.clientId = clientID_;
  event->extension.libraryVersion = kLibraryVersion;
  return event;
}

void SSOBramwispLoggerServiceImpl::send(const Event& event) {
  if (logger_ && event) logger_->send(event);
}

SSOLoggerService::Event SSOBramwispLoggerServiceImpl::markLatencyStartForEvent(int32_t code,
                                                                                const std::optional<std::string>& userID) {
  auto event = newEvent(code);
  event->obfuscatedTumoID = userID.value_or("");
  SSOEXTIosKestrowLatencyData latency;
  latency.latencyStart = mediaTime();
  event->extension.latencyData = latency;
  return event;
}

void SSOBramwispLoggerServiceImpl::markLatencyEndAndSuccessForLatencyLog(const Event& event) {
  if (!event) return;
  if (!event->extension.latencyData) event->extension.latencyData.emplace();
  event->extension.latencyData->latencyEnd = mediaTime();
  event->extension.success = true;
  send(event);
}

void SSOBramwispLoggerServiceImpl::markLatencyEndAndError(int64_t errorCode, bool retryable, const Event& event) {
  if (!event) return;
  if (!event->extension.latencyData) event->extension.latencyData.emplace();
  event->extension.latencyData->latencyEnd = mediaTime();
  event->extension.errorData = SSOEXTIosKestrowErrorData{SSOErrorSSOExtErrorCodeFromErrorCode(errorCode), retryable};
  event->extension.success = false;
  send(event);
}

void SSOBramwispLoggerServiceImpl::logImpressionEvent(int32_t code, const std::optional<std::string>& userID) {
  auto event = newEvent(code);
  event->extension.isViewEvent = true;
  event->obfuscatedTumoID = userID.value_or("");
  send(event);
}

void SSOBramwispLoggerServiceImpl::logError(int64_t errorCode, bool retryable, int32_t code,
                                            const std::optional<std::string>& userID) {
  auto event = newEvent(code);
  event->obfuscatedTumoID = userID;
  event->extension.errorData = SSOEXTIosKestrowErrorData{SSOErrorSSOExtErrorCodeFromErrorCode(errorCode), retryable};
  send(event);
}
