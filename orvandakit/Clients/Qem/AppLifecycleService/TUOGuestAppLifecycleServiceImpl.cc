#include "orvandakit/Clients/Qem/AppLifecycleService/TUOGuestAppLifecycleServiceImpl.h"

#include <any>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <utility>

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/PubSub/PHSBlockChannel.h"

using platform::dispatch::DispatchQueue;

namespace {

// The value of a present optional service; a registered implementation that
// yields nothing is a programming error.
template <typename T>
std::shared_ptr<T> requiredValue(const TUOGuestAppLifecycleServiceImpl::OptionalLazy<T>& lazy, const char* name) {
  if (!lazy) return nullptr;
  auto value = lazy->get();
  if (!value) vantrel::fatalProgrammingError(name);
  return value;
}

bool isTumoAccount(const EUKAccountIDRef& id) { return id && id->isTumoAccountID(); }

platform::app::Application& sharedApplication() {
  if (auto* shared = platform::app::Application::shared()) return *shared;
  // No application object (a test or a tool): the delegate calls ignore it.
  static platform::app::Application placeholder;
  return placeholder;
}

}  // namespace

std::string TUOLaunchURLForImpression(const std::string& absoluteString) {
  std::string url = absoluteString.substr(0, absoluteString.find('#'));
  url = url.substr(0, url.find('?'));
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return url;
  const size_t authorityStart = schemeEnd + 3;
  const size_t authorityEnd = url.find('/', authorityStart);
  const size_t at = url.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd);
  if (at != std::string::npos && at >= authorityStart && (authorityEnd == std::string::npos || at < authorityEnd)) {
    url.erase(authorityStart, at + 1 - authorityStart);
  }
  return url;
}

std::string TUOBatteryLevelText(float level) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), level);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

TUOGuestAppLifecycleServiceImpl::TUOGuestAppLifecycleServiceImpl(Services services) : services_(std::move(services)) {
  if (!services_.appConfiguration || !services_.accountsService || !services_.appLifecycleService ||
      !services_.neighbours || !services_.defaultQueue || !services_.userDefaults) {
    vantrel::fatalProgrammingError("TUOGuestAppLifecycleServiceImpl is missing a required service");
  }
}

std::shared_ptr<TUOGuestAppLifecycleServiceImpl> TUOGuestAppLifecycleServiceImpl::create(Services services) {
  auto service = std::make_shared<TUOGuestAppLifecycleServiceImpl>(std::move(services));
  service->subscribeToAccountList();
  return service;
}

void TUOGuestAppLifecycleServiceImpl::subscribeToAccountList() {
  std::weak_ptr<TUOGuestAppLifecycleServiceImpl> weakSelf = weak_from_this();
  accountListChannel_ = PHSBlockChannel::channelWithBlockMainQueue([weakSelf](const PHSMessage& message) {
    auto self = weakSelf.lock();
    const auto* event = std::any_cast<OIVAccountListUpdatedEventRef>(&message);
    if (!self || !event || !*event) return;
    self->handleAccountListUpdate(**event);
  });
  if (!accountListChannel_) vantrel::fatalProgrammingError("account-list channel could not be created");
  services_.accountsService->subscribeToAccountListUpdatesWithChannel(accountListChannel_);
}

bool TUOGuestAppLifecycleServiceImpl::isHostAsMeetingProduct() const {
  return services_.appConfiguration->appIdentifier() == kTUOHostAsMeetingProductAppIdentifier;
}

void TUOGuestAppLifecycleServiceImpl::willFinishLaunchingWithOptions(platform::app::Application&,
                                                                     const platform::app::Dictionary&) {}

void TUOGuestAppLifecycleServiceImpl::didFinishLaunchingWithOptions(platform::app::Application&,
                                                                    const platform::app::Dictionary& launchOptions) {
  initializeVosk(&launchOptions);
}

void TUOGuestAppLifecycleServiceImpl::applicationDidBecomeActive(platform::app::Application& application) {
  handleDidBecomeActive(application);
}

void TUOGuestAppLifecycleServiceImpl::applicationWillResignActive(platform::app::Application& application) {
  services_.appLifecycleService->applicationWillResignActive(application);
}

void TUOGuestAppLifecycleServiceImpl::applicationWillTerminate(platform::app::Application& application) {
  const std::optional<float> battery = services_.neighbours->monitoredBatteryLevel();
  const std::string batteryText = battery ? TUOBatteryLevelText(*battery) : std::string();
  double timeSinceBackgrounded = -1;
  if (enteredBackgroundDate_) {
    timeSinceBackgrounded =
        std::chrono::duration<double>(platform::dispatch::clock().now() - *enteredBackgroundDate_).count();
  }
  char time[64];
  std::snprintf(time, sizeof(time), "%f", timeSinceBackgrounded);
  reportImpression(TUOLifecycleImpressionWillTerminate,
                   "BatteryLevel:" + batteryText + ";TimeSinceBackgrounded:" + time);
  services_.appLifecycleService->applicationWillTerminate(application);
}

void TUOGuestAppLifecycleServiceImpl::applicationDidEnterBackground(platform::app::Application& application) {
  reportImpression(TUOLifecycleImpressionDidEnterBackground);
  services_.appLifecycleService->applicationDidEnterBackground(application);
  enteredBackgroundDate_ = platform::dispatch::clock().now();
}

void TUOGuestAppLifecycleServiceImpl::applicationWillEnterForeground(platform::app::Application& application) {
  reportImpression(TUOLifecycleImpressionWillEnterForeground);
  services_.appLifecycleService->applicationWillEnterForeground(application);
  enteredBackgroundDate_.reset();
}

void TUOGuestAppLifecycleServiceImpl::startUp() {
  initializeVosk(nullptr);
  handleDidBecomeActive(sharedApplication());
}

void TUOGuestAppLifecycleServiceImpl::initializeVosk(const platform::app::Dictionary* launchOptions) {
  EUK_LOG_INFO("GuestAppLifecycleService: Initializing Vosk.");
  if (didInitializeVosk_) {
    EUK_LOG_ERROR("Attempted to run initializeVosk more than once.");
    return;
  }
  didInitializeVosk_ = true;

  if (services_.enablePseudonymousIDStore) services_.enablePseudonymousIDStore();
  if (isHostAsMeetingProduct()) {
    if (auto belmarKit = requiredValue(services_.belmarKitService, "QEMBelmarKitService lookup yielded nothing")) {
      belmarKit->performStartupSetup();
    }
    if (auto links = requiredValue(services_.lumbrookDynamicLinksService,
                                   "LumbrookDynamicLinksService lookup yielded nothing")) {
      links->setUp(launchOptions);
    }
  }
  instantiateAppScopedServices();

  std::vector<EUKAccountIDRef> accountIDs;
  for (const auto& account : services_.accountsService->activeAccounts()) {
    if (account) accountIDs.push_back(account->accountId());
  }
  prepareAccounts(accountIDs);
  chainCalendarCleanUp(accountIDs);
  checkInCallCrashForFirstAccount(accountIDs);
  services_.neighbours->callHistoryApplicationDidFinishLaunching();
  reportLaunchImpression(launchOptions);
  finishOneTimeInstallationTasks();
  if (services_.neighbours->isNewShadowFeatureEnabled()) services_.neighbours->enablePerformantShadow();
}

void TUOGuestAppLifecycleServiceImpl::instantiateAppScopedServices() {
  services_.neighbours->makeCallKitHostServiceExist();
  services_.neighbours->makeDataExfiltrationProtectionIdentityServiceExist();
  if (services_.neighbours->areWidgetsEnabled()) services_.neighbours->makeWidgetServiceExist();
}

void TUOGuestAppLifecycleServiceImpl::prepareAccounts(const std::vector<EUKAccountIDRef>& accountIDs) {
  auto& neighbours = *services_.neighbours;
  for (const auto& accountID : accountIDs) {
    if (!isTumoAccount(accountID)) continue;
    startUpAccountServices(accountID);
    neighbours.syncExperiments(accountID);
    if (neighbours.isCapableOfDirectQemCalling(accountID)) {
      if (services_.accountsService->hasForegroundAccountWithId(accountID)) {
        neighbours.makeMissedCallNotificationManagerExist(accountID);
      }
      neighbours.updateCallingCapabilitiesSharedSettings(accountID);
    }
    if (neighbours.isRuvelSettingsEmailOptInEnabled(accountID)) {
      neighbours.fetchEmailOptInPreferenceFromBackend(accountID);
    }
  }
  for (const auto& accountID : accountIDs) {
    if (accountID && accountID->isNoAccountID()) startUpAccountServices(accountID);
  }
}

void TUOGuestAppLifecycleServiceImpl::startUpAccountServices(const EUKAccountIDRef& accountID) {
  auto& neighbours = *services_.neighbours;
  if (neighbours.shouldRunStartupForApp(accountID, kTUOMeetingGuestAppNumber) &&
      !neighbours.isUserPermissionServiceRunning(accountID)) {
    neighbours.startUserPermissionService(accountID);
  }
}

void TUOGuestAppLifecycleServiceImpl::handleAccountListUpdate(const OIVAccountListUpdatedEvent& event) {
  if (event.type() != OIVAccountListUpdateTypeAccountsActivated &&
      event.type() != OIVAccountListUpdateTypeForegroundAccountsChanged) {
    return;
  }
  std::vector<EUKAccountIDRef> accountIDs;
  for (const auto& account : event.accounts()) {
    if (account) accountIDs.push_back(account->accountId());
  }
  prepareAccounts(accountIDs);
}

void TUOGuestAppLifecycleServiceImpl::chainCalendarCleanUp(const std::vector<EUKAccountIDRef>& accountIDs) {
  // Each account's clean-up starts after the previous one finished; the
  // chain's outcome is not observed.
  Promise<Void> chain = Promise<Void>::resolved();
  auto neighbours = services_.neighbours;
  for (const auto& accountID : accountIDs) {
    if (!isTumoAccount(accountID)) continue;
    chain = chain.thenChain(DispatchQueue::main(), [neighbours, accountID](const Void&) {
      return neighbours->deleteCalendarEntriesOlderThanThreeDays(accountID);
    });
  }
}

void TUOGuestAppLifecycleServiceImpl::checkInCallCrashForFirstAccount(const std::vector<EUKAccountIDRef>& accountIDs) {
  for (const auto& accountID : accountIDs) {
    if (!isTumoAccount(accountID)) continue;
    auto neighbours = services_.neighbours;
    services_.defaultQueue->async([neighbours, accountID] { neighbours->checkInCallCrash(accountID); });
    return;
  }
}

void TUOGuestAppLifecycleServiceImpl::reportLaunchImpression(const platform::app::Dictionary* launchOptions) {
  if (launchOptions) {
    auto found = launchOptions->find(kTUOApplicationLaunchOptionsURLKey);
    if (found != launchOptions->end()) {
      if (const auto* url = std::any_cast<platform::app::URL>(&found->second)) {
        reportImpression(TUOLifecycleImpressionLaunchWithLink,
                         "link:" + TUOLaunchURLForImpression(url->absoluteString));
        return;
      }
    }
  }
  reportImpression(TUOLifecycleImpressionLaunch);
}

void TUOGuestAppLifecycleServiceImpl::finishOneTimeInstallationTasks() {
  auto& defaults = *services_.userDefaults;
  if (defaults.integerForKey(kTUOOneTimeInstallationTasksCompletedKey).value_or(0) > 0) return;
  // Remembered in every build, so a later build of the meeting product on
  // the same installation does not run the tasks either.
  defaults.setInteger(kTUOOneTimeInstallationTasksCompletedKey, 1);
  if (!isHostAsMeetingProduct()) return;
  EUK_LOG_INFO("Running one-time QaV Installation tasks");
  if (auto links =
          requiredValue(services_.lumbrookDynamicLinksService, "LumbrookDynamicLinksService lookup yielded nothing")) {
    links->checkForPendingDynamicLink();
  }
}

void TUOGuestAppLifecycleServiceImpl::handleDidBecomeActive(platform::app::Application& application) {
  services_.appLifecycleService->applicationDidBecomeActive(application);
  std::weak_ptr<TUOGuestAppLifecycleServiceImpl> weakSelf = weak_from_this();
  const auto delay = std::chrono::duration_cast<platform::dispatch::Duration>(
      std::chrono::duration<double>(removeExpiredEventsDelay_));
  services_.defaultQueue->after(delay, [weakSelf] {
    auto self = weakSelf.lock();
    if (self && self->services_.recentIncomingCallEventService) {
      self->services_.recentIncomingCallEventService->removeExpiredEvents();
    }
  });
}

void TUOGuestAppLifecycleServiceImpl::reportImpression(int32_t code, const std::optional<std::string>& details) {
  auto reporter = services_.neighbours->impressionReporter();
  if (!reporter) return;
  if (details) {
    reporter->logImpression(code, *details);
  } else {
    reporter->logImpression(code);
  }
}
