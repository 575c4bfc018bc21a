#include "qem/Services/CrashReport/CrashReportServiceImpl.h"

#include "app/Dispatch/QEMDispatch.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "qem/Libraries/Identity/QEMAccountHelper.h"
#include "qem/Libraries/Logging/QEMLog.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/CrashReport/VDLCrashMetricsManager.h"
#include "qem/Services/CrashReport/VDLCrashpadCrashCollectibles.h"
#include "qem/Services/CrashReport/VDLCrashpadServices.h"
#include "qem/Services/CrashReport/VDLMetricExtension.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"

CrashReportServiceDeps CrashReportServiceDeps::fromRegistry(std::weak_ptr<SRLRegistry> registry) {
  CrashReportServiceDeps deps;
  deps.crashpadServiceInjector = QEMOptionalInjector<VDLCrashpadService>(registry);
  deps.crashpadPrivateServiceInjector = QEMOptionalInjector<VDLCrashpadPrivateService>(registry);
  deps.foregroundAccountServiceInjector = QEMOptionalInjector<PUZForegroundAccountService>(registry);
  deps.appAvailabilityServiceInjector = [registry](const EUKAccountIDRef& accountID)
      -> std::shared_ptr<QEMAppAvailabilityService> {
    auto strong = registry.lock();
    if (!strong || !accountID) return nullptr;
    return std::static_pointer_cast<QEMAppAvailabilityService>(strong->internalOptionalService(
        &SRLAPIRecord<QEMAppAvailabilityService>, SRLScopeTagSetCreateWithOneTag(accountID)));
  };
  deps.accountHelperInjector = QEMOptionalInjector<QEMAccountHelper>(registry);
  deps.metricsManagerInjector = [] { return VDLCrashMetricsManager::sharedInstance(); };
  deps.metadataQueue = QEMDispatch::hostInstance()->userInitiatedQueue();
  return deps;
}

CrashReportServiceImpl::CrashReportServiceImpl(CrashReportServiceDeps deps)
    : deps_(std::move(deps)),
      metricExtension_(deps_.metricExtension ? deps_.metricExtension : std::make_shared<VDLMetricExtension>()) {}

CrashReportServiceImpl::~CrashReportServiceImpl() = default;

void CrashReportServiceImpl::setUpCrashHandlers() {
  VDLStartCrashHandlerWithCrashpadService(deps_.crashpadPrivateServiceInjector ? deps_.crashpadPrivateServiceInjector()
                                                                               : nullptr);
  std::weak_ptr<CrashReportServiceImpl> weak = weak_from_this();
  auto work = [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto foregroundAccountService =
        self->deps_.foregroundAccountServiceInjector ? self->deps_.foregroundAccountServiceInjector() : nullptr;
    self->updateForForegroundAccount(foregroundAccountService ? foregroundAccountService->foregroundAccountID()
                                                              : nullptr);
    if (!foregroundAccountService) return;
    std::shared_ptr<void> subscription = foregroundAccountService->subscribeToForegroundAccountUpdatesWithBlock(
        [weak](const PUZForegroundAccountUpdateEventRef& event) {
          if (!event) return;
          if (auto self = weak.lock()) self->updateForForegroundAccount(event->accountID());
        });
    std::lock_guard lock(self->lock_);
    self->foregroundAccountEventSubscription_ = std::move(subscription);
  };
  if (deps_.metadataQueue) {
    deps_.metadataQueue->async(std::move(work));
  } else {
    work();
  }
}

void CrashReportServiceImpl::updateForForegroundAccount(const EUKAccountIDRef& accountID) {
  std::lock_guard lock(lock_);
  subscribeToAppAvailabilityLocked(accountID);
  updateTabEnablementLocked(accountID);
  updateForegroundAccountTypeLocked(accountID);
}

std::shared_ptr<VDLSQemExtension> CrashReportServiceImpl::qemExtensionLocked() {
  if (qemExtensionComputed_) return qemExtension_;
  qemExtensionComputed_ = true;
  qemExtension_ = std::dynamic_pointer_cast<VDLSQemExtension>(metricExtension_->getExtension(VDLSQemExtensionDescriptor()));
  if (!qemExtension_) {
    QEM_LOG(EUKLogLevelError, LogMessage("Getting VDLSQemExtension from VDLSMetricExtension should never fail."));
  }
  return qemExtension_;
}

void CrashReportServiceImpl::subscribeToAppAvailabilityLocked(const EUKAccountIDRef& accountID) {
  if (!accountID) {
    appAvailabilityValueUpdatedChannel_ = nullptr;
    return;
  }
  std::weak_ptr<CrashReportServiceImpl> weak = weak_from_this();
  auto channel = PHSBlockChannel::createForMainThread([weak, accountID](const PHSMessage&) {
    auto self = weak.lock();
    if (!self) return;
    std::lock_guard lock(self->lock_);
    self->updateTabEnablementLocked(accountID);
  });
  appAvailabilityValueUpdatedChannel_ = channel;
  auto availability = deps_.appAvailabilityServiceInjector ? deps_.appAvailabilityServiceInjector(accountID) : nullptr;
  if (availability) availability->subscribeToAppAvailabilityValueUpdates(channel);
}

void CrashReportServiceImpl::updateTabEnablementLocked(const EUKAccountIDRef& accountID) {
  auto extension = qemExtensionLocked();
  if (!extension) return;
  VDLSCrashMetadata_QemBottomBarTabEnablement enablement;
  if (accountID) {
    auto availability =
        deps_.appAvailabilityServiceInjector ? deps_.appAvailabilityServiceInjector(accountID) : nullptr;
    auto enabled = [&](int64_t app) {
      return availability && availability->isFeatureEnabledForApp(QEMAppAvailabilityFeatureAppEnabled, app);
    };
    enablement.quiroEnabled = enabled(QEMAppIdentifierMail);
    enablement.chatEnabled = enabled(QEMAppIdentifierChat);
    enablement.voskEnabled = enabled(QEMAppIdentifierMeetings);
  }
  extension->crashMetadata().qemBottomBarTabEnablement = enablement;
  pushMetricExtensionLocked();
}

void CrashReportServiceImpl::updateForegroundAccountTypeLocked(const EUKAccountIDRef& accountID) {
  auto extension = qemExtensionLocked();
  if (!extension) return;
  int64_t type = VDLSCrashMetadata_AccountType_Unspecified;
  if (accountID) {
    auto helper = deps_.accountHelperInjector ? deps_.accountHelperInjector() : nullptr;
    type = helper ? helper->userTypeFromAccountID(accountID) : QEMUserTypeUnknown;
    if (type < 0 || type > QEMUserTypeNotTumo) {
      QEM_LOG(EUKLogLevelError, (LogMessage{"Invalid enum case for QEMUserType: ", LogValue(type), "."}));
      type = VDLSCrashMetadata_AccountType_Unspecified;
    }
  }
  extension->crashMetadata().foregroundAccountType = type;
  pushMetricExtensionLocked();
}

void CrashReportServiceImpl::pushMetricExtensionLocked() {
  auto crashpadService = deps_.crashpadServiceInjector ? deps_.crashpadServiceInjector() : nullptr;
  if (!crashpadService) return;
  if (auto error = crashpadService->setMetricExtension(*metricExtension_)) {
    QEM_LOG(EUKLogLevelError, (LogMessage{"Setting the metric extension on the CrashpadService failed: ",
                                          LogValue(error->description()), "."}));
  }
}

void CrashReportServiceImpl::setSelectedBottomBarTab(int64_t tab) {
  std::lock_guard lock(lock_);
  auto extension = qemExtensionLocked();
  if (!extension) return;
  extension->crashMetadata().selectedQemTab = tab;
  pushMetricExtensionLocked();
}

void CrashReportServiceImpl::setCurrentGroupSizeBucket(const std::string& bucket) {
  std::lock_guard lock(lock_);
  auto extension = qemExtensionLocked();
  if (!extension) return;
  extension->crashMetadata().currentGroupSizeBucket = bucket;
  pushMetricExtensionLocked();
}

void CrashReportServiceImpl::setLargestLoadedGroupSizeBucket(const std::string& bucket) {
  std::lock_guard lock(lock_);
  auto extension = qemExtensionLocked();
  if (!extension) return;
  extension->crashMetadata().largestLoadedGroupSizeBucket = bucket;
  pushMetricExtensionLocked();
}

void CrashReportServiceImpl::startProcessingAndUploading() {
  if (auto crashpadService = deps_.crashpadServiceInjector ? deps_.crashpadServiceInjector() : nullptr) {
    crashpadService->setUploadConsent(true);
  }
  if (auto manager = deps_.metricsManagerInjector ? deps_.metricsManagerInjector() : nullptr) {
    manager->collectType(VDLCrashpadCrashInstantCollectible::collectibleType(), VandleName::safeName("Crash reporting"));
  }
}

std::shared_ptr<PHSChannel> CrashReportServiceImpl::appAvailabilityValueUpdatedChannel() const {
  std::lock_guard lock(lock_);
  return appAvailabilityValueUpdatedChannel_;
}
