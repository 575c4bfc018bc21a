#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "metrics/QEMCrashReportStartUpService.h"
#include "platform/dispatch/DispatchQueue.h"
#include "qem/Libraries/Identity/PUZForegroundAccountUpdates.h"
#include "qem/Services/CrashReport/QEMCrashReportMetadataService.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

class PHSChannel;
class PUZForegroundAccountService;
class QEMAccountHelper;
class QEMAppAvailabilityService;
class VDLCrashMetricsManager;
class VDLCrashpadPrivateService;
class VDLCrashpadService;
class VDLMetricExtension;
class VDLSQemExtension;

// Every entry is called at each use: each use is a fresh registry lookup.
struct CrashReportServiceDeps {
  QEMInjector<VDLCrashpadService> crashpadServiceInjector;
  QEMInjector<VDLCrashpadPrivateService> crashpadPrivateServiceInjector;
  QEMInjector<PUZForegroundAccountService> foregroundAccountServiceInjector;
  // Null when the account gives no valid scope or nothing is bound.
  std::function<std::shared_ptr<QEMAppAvailabilityService>(const EUKAccountIDRef& accountID)>
      appAvailabilityServiceInjector;
  // Optional: without it every account's user type is unknown.
  QEMInjector<QEMAccountHelper> accountHelperInjector;
  // The metrics core manager that collects crash reports.
  std::function<std::shared_ptr<VDLCrashMetricsManager>()> metricsManagerInjector;
  // Where the crash metadata is first filled: the host's user-initiated queue.
  platform::dispatch::QueuePtr metadataQueue;
  // The extension the service owns; a new empty one when null.
  std::shared_ptr<VDLMetricExtension> metricExtension;

  // The registry's services, the shared metrics manager and the host queue.
  static CrashReportServiceDeps fromRegistry(std::weak_ptr<SRLRegistry> registry);
};

// The crash-report start-up service and crash metadata service in one:
// starts the in-process crash handler, keeps the host's crash metadata in the
// metric extension attached to every crash report (pushing the whole
// extension after each change), and has pending reports processed and
// uploaded.
class CrashReportServiceImpl : public QEMCrashReportStartUpService,
                               public QEMCrashReportMetadataService,
                               public std::enable_shared_from_this<CrashReportServiceImpl> {
 public:
  explicit CrashReportServiceImpl(CrashReportServiceDeps deps);
  ~CrashReportServiceImpl() override;

  void setUpCrashHandlers() override;
  void startProcessingAndUploading() override;

  void setSelectedBottomBarTab(int64_t tab) override;
  void setCurrentGroupSizeBucket(const std::string& bucket) override;
  void setLargestLoadedGroupSizeBucket(const std::string& bucket) override;

  // For tests: the service's own extension and the current channel.
  const std::shared_ptr<VDLMetricExtension>& metricExtension() const { return metricExtension_; }
  std::shared_ptr<PHSChannel> appAvailabilityValueUpdatedChannel() const;

 private:
  void updateForForegroundAccount(const EUKAccountIDRef& accountID);
  // Each runs under lock_.
  std::shared_ptr<VDLSQemExtension> qemExtensionLocked();
  void subscribeToAppAvailabilityLocked(const EUKAccountIDRef& accountID);
  void updateTabEnablementLocked(const EUKAccountIDRef& accountID);
  void updateForegroundAccountTypeLocked(const EUKAccountIDRef& accountID);
  void pushMetricExtensionLocked();

  const CrashReportServiceDeps deps_;
  const std::shared_ptr<VDLMetricExtension> metricExtension_;
  mutable std::recursive_mutex lock_;
  bool qemExtensionComputed_ = false;
  std::shared_ptr<VDLSQemExtension> qemExtension_;
  // Keeps the foreground-account subscription.
  std::shared_ptr<void> foregroundAccountEventSubscription_;
  std::shared_ptr<PHSChannel> appAvailabilityValueUpdatedChannel_;
};

SRL_IMPLEMENTATION(CrashReportServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMCrashReportStartUpService,
                   QEMCrashReportMetadataService) {
  return std::make_shared<CrashReportServiceImpl>(CrashReportServiceDeps::fromRegistry(context.registry().weak_from_this()));
}
