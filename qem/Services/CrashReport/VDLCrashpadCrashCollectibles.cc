#include "qem/Services/CrashReport/VDLCrashpadCrashCollectibles.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/Host/VDLPerformanceLogging.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "qem/Services/CrashReport/VDLMetricExtension.h"

namespace {

void logRefusedTransmission(const char* className) {
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, VDLLogMetadata(), "%@ should not be directly transmitted.", className);
}

}  // namespace

bool VDLStartCrashHandlerWithCrashpadService(const std::shared_ptr<VDLCrashpadPrivateService>& service) {
  if (!service) return false;
  std::optional<Error> error;
  const bool started = service->start(error);
  if (error) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "Error starting Crashpad: %@", error->description());
  }
  return started;
}

// --- Collected metric ---

VDLCrashpadCrashCollectedMetric::VDLCrashpadCrashCollectedMetric(
    int64_t applicationState, int64_t lowPowerMode, std::shared_ptr<const VDLMetricExtension> metricExtension,
    std::optional<VDLIosCrashReport> crashReport, uint64_t startSamples, uint64_t launchSamples)
    : VDLCollectedMetric(applicationState, lowPowerMode, std::move(metricExtension)),
      crashReport_(std::move(crashReport)),
      startSamples_(startSamples),
      launchSamples_(launchSamples) {}

std::shared_ptr<VDLCrashpadCrashCollectedMetric> VDLCrashpadCrashCollectedMetric::withCrashReport(
    int64_t applicationState, int64_t lowPowerMode, std::shared_ptr<const VDLMetricExtension> metricExtension,
    std::optional<VDLIosCrashReport> crashReport) {
  return std::make_shared<VDLCrashpadCrashCollectedMetric>(applicationState, lowPowerMode, std::move(metricExtension),
                                                           std::move(crashReport), 0, 0);
}

std::shared_ptr<VDLCrashpadCrashCollectedMetric> VDLCrashpadCrashCollectedMetric::withStartSamples(
    int64_t applicationState, int64_t lowPowerMode, std::shared_ptr<const VDLMetricExtension> metricExtension,
    uint64_t startSamples) {
  return std::make_shared<VDLCrashpadCrashCollectedMetric>(applicationState, lowPowerMode, std::move(metricExtension),
                                                           std::nullopt, startSamples, 0);
}

std::shared_ptr<VDLCrashpadCrashCollectedMetric> VDLCrashpadCrashCollectedMetric::withLaunchSamples(
    int64_t applicationState, int64_t lowPowerMode, std::shared_ptr<const VDLMetricExtension> metricExtension,
    uint64_t launchSamples) {
  return std::make_shared<VDLCrashpadCrashCollectedMetric>(applicationState, lowPowerMode, std::move(metricExtension),
                                                           std::nullopt, 0, launchSamples);
}

size_t VDLCrashpadCrashCollectedMetric::hash() const {
  // The plain sum of the parts.
  const size_t extensionHash = metricExtension() ? std::hash<std::string>()(metricExtension()->serialize()) : 0;
  const size_t reportHash = crashReport_ ? crashReport_->hash() : 0;
  return static_cast<size_t>(applicationState()) + static_cast<size_t>(lowPowerMode()) + extensionHash + reportHash +
         startSamples_ + launchSamples_;
}

bool VDLCrashpadCrashCollectedMetric::isEqual(const VDLCollectedMetric* other) const {
  if (other == this) return true;
  const auto* metric = dynamic_cast<const VDLCrashpadCrashCollectedMetric*>(other);
  if (!metric) return false;
  const auto& a = metricExtension();
  const auto& b = metric->metricExtension();
  const bool extensionsEqual = (!a && !b) || (a && b && a->serialize() == b->serialize());
  return applicationState() == metric->applicationState() && lowPowerMode() == metric->lowPowerMode() &&
         startSamples_ == metric->startSamples_ && launchSamples_ == metric->launchSamples_ && extensionsEqual &&
         crashReport_ == metric->crashReport_;
}

std::string VDLCrashpadCrashCollectedMetric::description() const {
  char address[32];
  std::snprintf(address, sizeof(address), "%p", static_cast<const void*>(this));
  return std::string("<VDLCrashpadCrashCollectedMetric:") + address +
         "\n\tapplicationState=" + VDLApplicationStateName(applicationState()) +
         "\n\tlowPowerModeEnabled=" + (lowPowerMode() == VDLLowPowerModeOn ? "YES" : "NO") +
         "\n\tmetricExtension=" + (metricExtension() ? "set" : "none") +
         "\n\tcrashReport=" + (crashReport_ ? "set" : "none") +
         "\n\tstartSamples=" + std::to_string(startSamples_) + "\n\tlaunchSamples=" + std::to_string(launchSamples_) +
         "\n>";
}

std::shared_ptr<VDLSystemHealthMessage> VDLCrashpadCrashCollectedMetric::metricsSystemHealthMessageWithEventContext(
    const VDLEventContextRef& eventContext) const {
  auto message = VDLCollectedMetric::metricsSystemHealthMessageWithEventContext(eventContext);
  message->crashMetric.isUsingCrashpad = true;
  if (crashReport_) {
    message->crashReport = crashReport_;
    message->crashMetric.crashCount = 1;
  }
  if (startSamples_ != 0) message->crashMetric.startSamples = startSamples_;
  if (launchSamples_ != 0) message->crashMetric.launchSamples = launchSamples_;
  return message;
}

// --- Instant collectible ---

VDLCrashpadCrashInstantCollectible::VDLCrashpadCrashInstantCollectible(
    std::weak_ptr<VDLCollectibleManager> manager, std::shared_ptr<VDLCrashpadPrivateService> crashpadService)
    : VDLInstantCollectible(std::move(manager)),
      crashpadService_(std::move(crashpadService)),
      crashReportingQueue_(platform::dispatch::DispatchQueue::createSerial("VDLCrashpadCrashInstantCollectible")) {}

std::shared_ptr<VDLCrashpadCrashInstantCollectible> VDLCrashpadCrashInstantCollectible::initWithManager(
    std::weak_ptr<VDLCollectibleManager> manager) {
  return initWithManager(std::move(manager), SRLOptionalService<VDLCrashpadPrivateService>());
}

std::shared_ptr<VDLCrashpadCrashInstantCollectible> VDLCrashpadCrashInstantCollectible::initWithManager(
    std::weak_ptr<VDLCollectibleManager> manager, std::shared_ptr<VDLCrashpadPrivateService> crashpadService) {
  return std::shared_ptr<VDLCrashpadCrashInstantCollectible>(
      new VDLCrashpadCrashInstantCollectible(std::move(manager), std::move(crashpadService)));
}

void VDLCrashpadCrashInstantCollectible::collectWithEventContext(const VDLEventContextRef& eventContext) {
  collectWithEventContext(eventContext, nullptr);
}

void VDLCrashpadCrashInstantCollectible::collectWithEventContext(
    const VDLEventContextRef& eventContext, const std::shared_ptr<const VDLMetricExtension>&) {
  if (!crashpadService_) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "Error reading crash reports: %@",
                          "no crash-reporting service");
    return;
  }
  auto promise = crashpadService_->processCrashReports();
  if (!promise) return;
  std::weak_ptr<VDLCrashpadCrashInstantCollectible> weak = weak_from_this();
  promise->withQueueOnSuccessOnFailure(
      crashReportingQueue_,
      [weak, eventContext](const std::any& value) -> std::any {
        auto self = weak.lock();
        if (!self) return {};
        if (const auto* reports = std::any_cast<std::vector<VDLIosCrashReport>>(&value)) {
          for (const auto& report : *reports) self->transmitCrashReport(&report, eventContext);
        }
        return {};
      },
      [](const Error& error) -> std::optional<Error> {
        EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "Error reading crash reports: %@",
                              error.description());
        return std::nullopt;
      });
}

void VDLCrashpadCrashInstantCollectible::transmitCrashReport(const VDLIosCrashReport* report,
                                                             const VDLEventContextRef& eventContext) {
  if (!report) return;
  auto manager = this->manager();
  if (!manager) return;
  manager->transmitCollectedMetric(VDLCrashpadCrashCollectedMetric::withCrashReport(0, 0, nullptr, *report),
                                   eventContext);
}

std::map<std::string, std::string> VDLCrashpadCrashInstantCollectible::metricsProperties() const {
  logRefusedTransmission("VDLCrashpadCrashInstantCollectible");
  return {};
}

std::shared_ptr<VDLSystemHealthMessage> VDLCrashpadCrashInstantCollectible::metricsSystemHealthMessageWithEventContext(
    const VDLEventContextRef&) const {
  logRefusedTransmission("VDLCrashpadCrashInstantCollectible");
  return nullptr;
}

// --- Continuous collectible ---

VDLCrashpadCrashContinuousCollectible::VDLCrashpadCrashContinuousCollectible(
    std::weak_ptr<VDLCollectibleManager> manager, std::shared_ptr<VDLCrashpadPrivateService> crashpadService)
    : VDLContinuousCollectible(manager),
      crashpadService_(crashpadService),
      crashInstantCollectible_(VDLCrashpadCrashInstantCollectible::initWithManager(manager, crashpadService)) {}

std::shared_ptr<VDLCrashpadCrashContinuousCollectible> VDLCrashpadCrashContinuousCollectible::initWithManager(
    std::weak_ptr<VDLCollectibleManager> manager) {
  return initWithManager(std::move(manager), SRLOptionalService<VDLCrashpadPrivateService>());
}

std::shared_ptr<VDLCrashpadCrashContinuousCollectible> VDLCrashpadCrashContinuousCollectible::initWithManager(
    std::weak_ptr<VDLCollectibleManager> manager, std::shared_ptr<VDLCrashpadPrivateService> crashpadService) {
  std::shared_ptr<VDLCrashpadCrashContinuousCollectible> collectible(
      new VDLCrashpadCrashContinuousCollectible(std::move(manager), std::move(crashpadService)));
  const auto& service = collectible->crashpadService_;
  auto configuration = service ? service->crashProcessingConfiguration() : nullptr;
  if (configuration && configuration->crashHandlerScheduling() == VDLCrashHandlerSchedulingCollectibleInitialization) {
    std::optional<Error> error;
    if (!service->start(error)) {
      EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "Error starting Crashpad: %@",
                            error ? error->description() : std::string("unknown"));
    }
  }
  return collectible;
}

void VDLCrashpadCrashContinuousCollectible::startCollecting() {
  std::lock_guard lock(monitor_);
  if (started_) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, VDLLogMetadata(), "%@ already started.", kClassName);
    return;
  }
  auto manager = this->manager();
  if (!manager) return;
  auto scheduler = manager->scheduler();
  std::weak_ptr<VDLCrashpadCrashContinuousCollectible> weak = weak_from_this();
  auto configuration = crashpadService_ ? crashpadService_->crashProcessingConfiguration() : nullptr;
  if (configuration && scheduler) {
    configuration->crashProcessingBehavior().matchWriteCrashOnly(
        [] {},
        [&](const VDLCrashServerConfiguration&, const VDLCrashProcessingScheduling& scheduling) {
          scheduling.matchManualProcessing([] {},
                                           [&] {
                                             if (scheduled_) return;
                                             scheduler->registerCallback(
                                                 [weak](const VDLEventContextRef& context) {
                                                   if (auto self = weak.lock()) self->collectOnScheduleEventContext(context);
                                                 },
                                                 {VDLEventCodeApplicationDidLaunch});
                                             scheduled_ = true;
                                           });
        });
  }
  if (scheduler) {
    scheduler->registerCallback(
        [weak](const VDLEventContextRef&) {
          auto self = weak.lock();
          if (!self) return;
          auto manager = self->manager();
          if (!manager) return;
          self->transmitLaunchSampleWithApplicationState(
              manager->applicationState(), manager->lowPowerMode(),
              std::make_shared<VDLEventContext>(static_cast<int64_t>(VDLEventCodeFirstForeground)));
        },
        {VDLEventCodeApplicationBecameActive});
  }
  transmitStartSampleWithApplicationState(
      manager->applicationState(), manager->lowPowerMode(),
      std::make_shared<VDLEventContext>(static_cast<int64_t>(VDLEventCodeCollectibleInitialization)));
  started_ = true;
}

void VDLCrashpadCrashContinuousCollectible::stopCollecting() {
  std::lock_guard lock(monitor_);
  started_ = false;
}

void VDLCrashpadCrashContinuousCollectible::collectOnScheduleEventContext(const VDLEventContextRef& eventContext) {
  {
    std::lock_guard lock(monitor_);
    if (!started_) return;
  }
  if (crashpadService_ && crashpadService_->started()) {
    crashInstantCollectible_->collectWithEventContext(eventContext);
  } else {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "Can't collect crash reports as Crashpad isn't started.");
  }
}

void VDLCrashpadCrashContinuousCollectible::transmitStartSampleWithApplicationState(
    int64_t applicationState, int64_t lowPowerMode, const VDLEventContextRef& eventContext) {
  auto manager = this->manager();
  if (!manager) return;
  manager->transmitCollectedMetric(
      VDLCrashpadCrashCollectedMetric::withStartSamples(applicationState, lowPowerMode, nullptr, 1), eventContext);
}

void VDLCrashpadCrashContinuousCollectible::transmitLaunchSampleWithApplicationState(
    int64_t applicationState, int64_t lowPowerMode, const VDLEventContextRef& eventContext) {
  std::lock_guard lock(monitor_);
  if (firstUserVisibleLaunchLogged_) return;
  auto manager = this->manager();
  if (!manager) return;
  manager->transmitCollectedMetric(
      VDLCrashpadCrashCollectedMetric::withLaunchSamples(applicationState, lowPowerMode, nullptr, 1), eventContext);
  firstUserVisibleLaunchLogged_ = true;
}

std::map<std::string, std::string> VDLCrashpadCrashContinuousCollectible::metricsProperties() const {
  logRefusedTransmission(kClassName);
  return {};
}

std::shared_ptr<VDLSystemHealthMessage> VDLCrashpadCrashContinuousCollectible::metricsSystemHealthMessageWithEventContext(
    const VDLEventContextRef&) const {
  logRefusedTransmission(kClassName);
  return nullptr;
}

bool VDLCrashpadCrashContinuousCollectible::isStarted() const {
  std::lock_guard lock(monitor_);
  return started_;
}

bool VDLCrashpadCrashContinuousCollectible::isScheduled() const {
  std::lock_guard lock(monitor_);
  return scheduled_;
}
