#pragma once

// The crash collectibles of the crash-report path: they plug the reports of
// the in-process handler into the metrics collection.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/dispatch/DispatchQueue.h"
#include "qem/Services/CrashReport/VDLCollection.h"
#include "qem/Services/CrashReport/VDLCrashpadServices.h"

// Starts |service|'s handler; a failure is logged at ERROR. Returns start's
// result.
bool VDLStartCrashHandlerWithCrashpadService(const std::shared_ptr<VDLCrashpadPrivateService>& service);

// A transmitted crash value: a report and/or sample counts. Immutable.
class VDLCrashpadCrashCollectedMetric : public VDLCollectedMetric {
 public:
  VDLCrashpadCrashCollectedMetric(int64_t applicationState, int64_t lowPowerMode,
                                  std::shared_ptr<const VDLMetricExtension> metricExtension,
                                  std::optional<VDLIosCrashReport> crashReport, uint64_t startSamples,
                                  uint64_t launchSamples);

  static std::shared_ptr<VDLCrashpadCrashCollectedMetric> withCrashReport(
      int64_t applicationState, int64_t lowPowerMode, std::shared_ptr<const VDLMetricExtension> metricExtension,
      std::optional<VDLIosCrashReport> crashReport);
  static std::shared_ptr<VDLCrashpadCrashCollectedMetric> withStartSamples(
      int64_t applicationState, int64_t lowPowerMode, std::shared_ptr<const VDLMetricExtension> metricExtension,
      uint64_t startSamples);
  static std::shared_ptr<VDLCrashpadCrashCollectedMetric> withLaunchSamples(
      int64_t applicationState, int64_t lowPowerMode, std::shared_ptr<const VDLMetricExtension> metricExtension,
      uint64_t launchSamples);

  const std::optional<VDLIosCrashReport>& crashReport() const { return crashReport_; }
  uint64_t startSamples() const { return startSamples_; }
  uint64_t launchSamples() const { return launchSamples_; }

  size_t hash() const;
  bool isEqual(const VDLCollectedMetric* other) const;
  std::string description() const;

  std::shared_ptr<VDLSystemHealthMessage> metricsSystemHealthMessageWithEventContext(
      const VDLEventContextRef& eventContext) const override;

 private:
  const std::optional<VDLIosCrashReport> crashReport_;
  const uint64_t startSamples_;
  const uint64_t launchSamples_;
};

// Collects on demand (collectible type 5): processes pending reports and
// transmits one metric per report.
class VDLCrashpadCrashInstantCollectible : public VDLInstantCollectible,
                                           public std::enable_shared_from_this<VDLCrashpadCrashInstantCollectible> {
 public:
  static constexpr int64_t collectibleType() { return 5; }

  // With the registry's crash-reporting service.
  static std::shared_ptr<VDLCrashpadCrashInstantCollectible> initWithManager(
      std::weak_ptr<VDLCollectibleManager> manager);
  static std::shared_ptr<VDLCrashpadCrashInstantCollectible> initWithManager(
      std::weak_ptr<VDLCollectibleManager> manager, std::shared_ptr<VDLCrashpadPrivateService> crashpadService);

  void collectWithEventContext(const VDLEventContextRef& eventContext) override;
  // The extension is not used.
  void collectWithEventContext(const VDLEventContextRef& eventContext,
                               const std::shared_ptr<const VDLMetricExtension>& metricExtension);
  // A null report is ignored.
  void transmitCrashReport(const VDLIosCrashReport* report, const VDLEventContextRef& eventContext);

  // Direct transmission is refused: both log at FAULT.
  std::map<std::string, std::string> metricsProperties() const;
  std::shared_ptr<VDLSystemHealthMessage> metricsSystemHealthMessageWithEventContext(
      const VDLEventContextRef& eventContext) const;

  const std::shared_ptr<VDLCrashpadPrivateService>& crashpadService() const { return crashpadService_; }
  const platform::dispatch::QueuePtr& crashReportingQueue() const { return crashReportingQueue_; }

 private:
  VDLCrashpadCrashInstantCollectible(std::weak_ptr<VDLCollectibleManager> manager,
                                     std::shared_ptr<VDLCrashpadPrivateService> crashpadService);

  const std::shared_ptr<VDLCrashpadPrivateService> crashpadService_;
  const platform::dispatch::QueuePtr crashReportingQueue_;
};

// The long-lived collectible: may start the handler, reports one start and
// one launch sample per process and collects on scheduler events.
class VDLCrashpadCrashContinuousCollectible
    : public VDLContinuousCollectible,
      public std::enable_shared_from_this<VDLCrashpadCrashContinuousCollectible> {
 public:
  static constexpr const char* kClassName = "VDLCrashpadCrashContinuousCollectible";

  static std::shared_ptr<VDLCrashpadCrashContinuousCollectible> initWithManager(
      std::weak_ptr<VDLCollectibleManager> manager);
  // Starts the handler now when the configuration schedules it at
  // collectible initialisation.
  static std::shared_ptr<VDLCrashpadCrashContinuousCollectible> initWithManager(
      std::weak_ptr<VDLCollectibleManager> manager, std::shared_ptr<VDLCrashpadPrivateService> crashpadService);

  void startCollecting() override;
  void stopCollecting() override;
  void collectOnScheduleEventContext(const VDLEventContextRef& eventContext);
  void transmitStartSampleWithApplicationState(int64_t applicationState, int64_t lowPowerMode,
                                               const VDLEventContextRef& eventContext);
  void transmitLaunchSampleWithApplicationState(int64_t applicationState, int64_t lowPowerMode,
                                                const VDLEventContextRef& eventContext);

  std::map<std::string, std::string> metricsProperties() const;
  std::shared_ptr<VDLSystemHealthMessage> metricsSystemHealthMessageWithEventContext(
      const VDLEventContextRef& eventContext) const;

  bool isStarted() const;
  bool isScheduled() const;
  const std::shared_ptr<VDLCrashpadCrashInstantCollectible>& crashInstantCollectible() const {
    return crashInstantCollectible_;
  }

 private:
  VDLCrashpadCrashContinuousCollectible(std::weak_ptr<VDLCollectibleManager> manager,
                                        std::shared_ptr<VDLCrashpadPrivateService> crashpadService);

  mutable std::recursive_mutex monitor_;
  bool scheduled_ = false;
  bool firstUserVisibleLaunchLogged_ = false;
  bool started_ = false;
  const std::shared_ptr<VDLCrashpadPrivateService> crashpadService_;
  const std::shared_ptr<VDLCrashpadCrashInstantCollectible> crashInstantCollectible_;
};
