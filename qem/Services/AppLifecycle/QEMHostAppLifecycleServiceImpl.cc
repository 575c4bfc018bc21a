#include "qem/Services/AppLifecycle/QEMHostAppLifecycleServiceImpl.h"

#include "app/Dispatch/QEMDispatch.h"
#include "app/PubSub/PHSSelectorChannel.h"
#include "qem/Services/AppLifecycle/QEMLifecycleTracing.h"
#include "qem/Services/HostDependencies/QEMHostFaultLog.h"

using platform::app::Application;
using platform::app::Dictionary;

namespace {

constexpr int kTraceLevel = 1;

template <typename T>
std::shared_ptr<T> resolve(const QEMInjector<T>& injector) {
  return injector ? injector() : nullptr;
}

const OIVAccountListUpdatedEvent* eventIn(const PHSMessage& message) {
  return OIVAccountListUpdatedEventFromMessage(message);
}

}  // namespace

QEMHostAppLifecycleServiceImplDepsImpl::QEMHostAppLifecycleServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry) {
  accountsServiceInjector = QEMRequiredInjector<OIVAccountsService>(registry);
  appScopedAppAvailabilityServiceInjector = QEMRequiredInjector<QEMAppScopedAppAvailabilityService>(registry);
  appStateManagerInjector = QEMRequiredInjector<QEMAppStateManager>(registry);
  bramwispAuthorizerInjector = QEMOptionalInjector<YIQBramwispAuthorizer>(registry);
  dataExfiltrationProtectionServiceInjector = QEMOptionalInjector<QEMDataExfiltrationProtectionService>(registry);
  dataMigrationServiceInjector = QEMRequiredInjector<DMMDataMigrationService>(registry);
  deviceStableInjector = QEMRequiredInjector<QEMDeviceStable>(registry);
  ruqGuestAppLifecycleServiceInjector = QEMOptionalInjector<RUQGuestAppLifecycleService>(registry);
  vkmGuestAppLifecycleServiceInjector = QEMOptionalInjector<VKMGuestAppLifecycleService>(registry);
  tuoGuestAppLifecycleServiceInjector = QEMOptionalInjector<TUOGuestAppLifecycleService>(registry);
  hostCallNotificationsServiceInjector = QEMOptionalInjector<QEMHostCallNotificationsService>(registry);
  hostHomescreenShortcutsServiceInjector = QEMRequiredInjector<QEMHostHomescreenShortcutsService>(registry);
  hostMarrowickServiceInjector = QEMRequiredInjector<QEMHostMarrowickService>(registry);
  hostRemoteNotificationsServiceInjector = QEMRequiredInjector<QEMHostRemoteNotificationsService>(registry);
  hostUpgradeServiceInjector = QEMRequiredInjector<QEMHostUpgradeService>(registry);
  mdmServiceInjector = QEMOptionalInjector<QEMMDMService>(registry);
  performanceMonitoringManagerServiceInjector = QEMRequiredInjector<QEMPerformanceMonitoringManagerService>(registry);
  userNotificationsServiceInjector = QEMRequiredInjector<QEMUserNotificationsService>(registry);
}

QEMHostAppLifecycleServiceImpl::QEMHostAppLifecycleServiceImpl(QEMHostAppLifecycleServiceImplDeps deps)
    : deps_(std::move(deps)), className_("QEMHostAppLifecycleServiceImpl") {}

std::shared_ptr<QEMHostAppLifecycleServiceImpl> QEMHostAppLifecycleServiceImpl::initWithHostAppLifecycleServiceImplDeps(
    QEMHostAppLifecycleServiceImplDeps deps) {
  std::shared_ptr<QEMHostAppLifecycleServiceImpl> service(new QEMHostAppLifecycleServiceImpl(std::move(deps)));
  auto deviceStable = resolve(service->deps_.deviceStableInjector);
  if (QEMAppTogglingImprovementsEnabled(deviceStable)) {
    service->initializedGuestServices_.emplace();
    service->accountListUpdatedChannel_ = PHSSelectorChannel::channelWithTargetMainQueue(
        service, &QEMHostAppLifecycleServiceImpl::onAccountListUpdated);
    if (auto accounts = resolve(service->deps_.accountsServiceInjector)) {
      accounts->subscribeToAccountListUpdatesWithChannel(service->accountListUpdatedChannel_);
    }
  }
  service->setUpGuestAppLifecycleServices();
  return service;
}

// --- Guests ---

void QEMHostAppLifecycleServiceImpl::setUpGuestAppLifecycleServices() {
  std::vector<std::shared_ptr<QEMGuestAppLifecycleService>> guests;
  auto availability = resolve(deps_.appScopedAppAvailabilityServiceInjector);
  for (QEMAppIdentifier app : kQEMAllAppIdentifiers) {
    if (!availability || !availability->shouldRunStartupCodeForApp(app)) continue;
    std::shared_ptr<QEMGuestAppLifecycleService> guest;
    switch (app) {
      case QEMAppIdentifierMail:
        guest = resolve(deps_.vkmGuestAppLifecycleServiceInjector);
        break;
      case QEMAppIdentifierChat:
        guest = resolve(deps_.ruqGuestAppLifecycleServiceInjector);
        break;
      case QEMAppIdentifierMeetings:
        guest = resolve(deps_.tuoGuestAppLifecycleServiceInjector);
        break;
    }
    if (guest) guests.push_back(std::move(guest));
  }
  guestAppLifecycleServices_ = std::move(guests);
}

void QEMHostAppLifecycleServiceImpl::startUninitializedGuestApps() {
  // A copy: a guest's start-up may lead to the list being rebuilt.
  const auto guests = guestAppLifecycleServices_;
  for (const auto& guest : guests) {
    const std::string name = QEMClassNameOfObject(*guest);
    if (initializedGuestServices_ && initializedGuestServices_->contains(name)) continue;
    auto* startUp = dynamic_cast<QEMGuestAppStartUpService*>(guest.get());
    if (!startUp) {
      QEM_LOG_HOST_FAULT("guestAppLifecycleService should conform to QEMGuestAppStartUpService.");
      continue;
    }
    startUp->startUp();
    if (initializedGuestServices_) initializedGuestServices_->insert(name);
  }
}

void QEMHostAppLifecycleServiceImpl::startUpGuestApps() {
  setUpGuestAppLifecycleServices();
  startUninitializedGuestApps();
}

void QEMHostAppLifecycleServiceImpl::onAccountListUpdated(const PHSMessage& message) {
  const auto* event = eventIn(message);
  if (!event || event->type() == OIVAccountListUpdateTypeForegroundAccountsWillChange) return;
  setUpGuestAppLifecycleServices();
  startUninitializedGuestApps();
}

std::vector<EUKAccountIDRef> QEMHostAppLifecycleServiceImpl::activeAccountIDs() const {
  std::vector<EUKAccountIDRef> ids;
  if (auto accounts = resolve(deps_.accountsServiceInjector)) {
    for (const auto& account : accounts->activeAccounts()) {
      if (account && account->accountId()) ids.push_back(account->accountId());
    }
  }
  return ids;
}

void QEMHostAppLifecycleServiceImpl::fanOut(const char* selector,
                                            const std::function<void(QEMGuestAppLifecycleService&)>& call,
                                            bool markStarted) {
  const auto guests = guestAppLifecycleServices_;
  for (const auto& guest : guests) {
    const std::string name = QEMClassNameOfObject(*guest);
    {
      QEMTraceSection section(name, selector, kTraceLevel);
      call(*guest);
    }
    if (markStarted && initializedGuestServices_) initializedGuestServices_->insert(name);
  }
}

std::shared_ptr<QEMPerformanceMonitoringManagerService> QEMHostAppLifecycleServiceImpl::performance() const {
  return resolve(deps_.performanceMonitoringManagerServiceInjector);
}

// --- Lifecycle calls ---

void QEMHostAppLifecycleServiceImpl::willFinishLaunchingWithOptions(Application& application,
                                                                    const Dictionary& launchOptions) {
  QEMLifecycleSignpostInterval interval("willFinishLaunchingWithOptions");
  QEMTraceSection section(className_, "application:willFinishLaunchingWithOptions:", kTraceLevel);
  if (auto stateManager = resolve(deps_.appStateManagerInjector)) stateManager->applicationWillFinishLaunchingWithOptions();
  if (auto monitor = performance()) {
    monitor->qemApplicationWillFinishLaunchingWithUserActivity(
        launchOptions.contains(kQEMApplicationLaunchOptionsUserActivityDictionaryKey));
  }
  // Every migrator has finished before any guest hears of the launch.
  if (auto migrations = resolve(deps_.dataMigrationServiceInjector)) {
    migrations->performMigrationsSyncWithAccountIDs(activeAccountIDs());
  }
  // Creating the device-management service starts it.
  resolve(deps_.mdmServiceInjector);
  auto userNotifications = resolve(deps_.userNotificationsServiceInjector);
  QEMUserNotificationCenter::current().setDelegate(userNotifications);
  fanOut(
      "application:willFinishLaunchingWithOptions:",
      [&](QEMGuestAppLifecycleService& guest) { guest.willFinishLaunchingWithOptions(application, launchOptions); },
      /*markStarted=*/true);
  if (userNotifications) userNotifications->registerCategories();
}

void QEMHostAppLifecycleServiceImpl::didFinishLaunchingWithOptions(Application& application,
                                                                   const Dictionary& launchOptions) {
  QEMLifecycleSignpostInterval interval("didFinishLaunchingWithOptions");
  QEMTraceSection section(className_, "application:didFinishLaunchingWithOptions:", kTraceLevel);
  if (auto monitor = performance()) monitor->qemApplicationDidFinishLaunching();
  if (auto authorizer = resolve(deps_.bramwispAuthorizerInjector)) {
    if (auto uploader = YIQBramwispUploader::initWithAuthorizer(authorizer)) uploader->startAutoUpload();
  }
  if (auto protection = resolve(deps_.dataExfiltrationProtectionServiceInjector)) {
    QEMDispatch::hostInstance()->utilityQueue()->async([protection] { protection->prepare(); });
  }
  fanOut("application:didFinishLaunchingWithOptions:", [&](QEMGuestAppLifecycleService& guest) {
    guest.didFinishLaunchingWithOptions(application, launchOptions);
  });
  if (auto callNotifications = resolve(deps_.hostCallNotificationsServiceInjector)) {
    callNotifications->requestPushKitDeviceTokenIfNeeded();
  }
  if (auto flags = resolve(deps_.hostMarrowickServiceInjector)) flags->registerPackages();
  // Its creation subscribes it to account and activation changes.
  resolve(deps_.hostRemoteNotificationsServiceInjector);
}

void QEMHostAppLifecycleServiceImpl::applicationDidBecomeActive(Application& application) {
  QEMLifecycleSignpostInterval interval("applicationDidBecomeActive");
  QEMTraceSection section(className_, "applicationDidBecomeActive:", kTraceLevel);
  if (auto stateManager = resolve(deps_.appStateManagerInjector)) stateManager->applicationDidBecomeActive();
  if (auto monitor = performance()) monitor->qemApplicationDidBecomeActive();
  // No guest hears of the activation while a forced update is pending.
  auto upgrade = resolve(deps_.hostUpgradeServiceInjector);
  if (upgrade && upgrade->shouldForceUpdateAppFromExperiment()) return;
  fanOut("applicationDidBecomeActive:",
         [&](QEMGuestAppLifecycleService& guest) { guest.applicationDidBecomeActive(application); });
}

void QEMHostAppLifecycleServiceImpl::applicationWillResignActive(Application& application) {
  if (auto monitor = performance()) monitor->qemApplicationWillResignActive();
  QEMTraceSection section(className_, "applicationWillResignActive:", kTraceLevel);
  fanOut("applicationWillResignActive:",
         [&](QEMGuestAppLifecycleService& guest) { guest.applicationWillResignActive(application); });
}

void QEMHostAppLifecycleServiceImpl::applicationWillTerminate(Application& application) {
  if (auto monitor = performance()) monitor->qemApplicationWillTerminate();
  QEMTraceSection section(className_, "applicationWillTerminate:", kTraceLevel);
  fanOut("applicationWillTerminate:",
         [&](QEMGuestAppLifecycleService& guest) { guest.applicationWillTerminate(application); });
}

void QEMHostAppLifecycleServiceImpl::applicationWillEnterForeground(Application& application) {
  if (auto monitor = performance()) monitor->qemApplicationWillEnterForeground();
  QEMTraceSection section(className_, "applicationWillEnterForeground:", kTraceLevel);
  fanOut("applicationWillEnterForeground:",
         [&](QEMGuestAppLifecycleService& guest) { guest.applicationWillEnterForeground(application); });
}

void QEMHostAppLifecycleServiceImpl::applicationDidEnterBackground(Application& application) {
  QEMLifecycleSignpostInterval interval("applicationDidEnterBackground");
  if (auto monitor = performance()) monitor->qemApplicationDidEnterBackground();
  QEMTraceSection section(className_, "applicationDidEnterBackground:", kTraceLevel);
  if (auto stateManager = resolve(deps_.appStateManagerInjector)) {
    stateManager->setApplicationOpenedWithPendingAction(false);
  }
  fanOut("applicationDidEnterBackground:",
         [&](QEMGuestAppLifecycleService& guest) { guest.applicationDidEnterBackground(application); });
  if (auto shortcuts = resolve(deps_.hostHomescreenShortcutsServiceInjector)) shortcuts->refreshShortcuts();
}
